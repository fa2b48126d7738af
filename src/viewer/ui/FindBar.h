#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEnginePage;

namespace folivo::reader {

class ReaderTexts;

// Find in the page shown (apart from the book's search): a bar under the
// page with the words, previous and next, and how many places match.
// Escape closes it and clears the marks.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEnginePage* page, const ReaderTexts& texts, QWidget* parent = nullptr);
    // The view was given a new page (its renderer was replaced): finds go there.
    void SetPage(QWebEnginePage* page);

    // Shows the bar with its words selected, ready to type.
    void Open();
    void Close();
    // Finds the words again, forward or backward from the current match.
    void FindNext();
    void FindPrevious();
    // After another page has loaded: its matches, when the bar is open.
    void Refresh();

    QLineEdit* Edit() const { return edit_; }
    QLabel* CountLabel() const { return count_; }

signals:
    // The match shown (1-based, 0 for none) and how many there are.
    void matchesFound(int active, int count);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Find(bool backward);
    void ShowResult(const QWebEngineFindTextResult& result);
    QString Tr(const char* english) const;

    QWebEnginePage* page_;
    const ReaderTexts& texts_;
    QLineEdit* edit_;
    QLabel* count_;
};

} // namespace folivo::reader
