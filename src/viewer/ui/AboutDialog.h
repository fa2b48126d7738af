#pragma once

#include <QDialog>

namespace folivo::reader {

class ReaderTexts;
class ReaderBook;

// The book's About box: author, web site, e-mail, copyright, build time,
// eBook ID and the author's other information, from the book's AboutInfo.
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    AboutDialog(const ReaderBook& book, const QString& bookTitle, const ReaderTexts& texts, QWidget* parent = nullptr);
};

// The build time as the About box shows it ("" for none).
QString FormatBuildTime(double dateTime);

} // namespace folivo::reader
