#pragma once

#include <QDialog>

namespace folivo::reader {

// A page's HTML source, read-only. When the book forbids copying, the text
// can be read but not selected or copied.
class SourceDialog final : public QDialog {
    Q_OBJECT
public:
    SourceDialog(const QString& title, const QString& source, bool allowCopy, QWidget* parent = nullptr);
};

} // namespace folivo::reader
