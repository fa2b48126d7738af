#pragma once

#include "reading/KeywordIndex.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListView;
class QTimer;

namespace folivo::reader {

class KeywordModel;
class ReaderTexts;

// The keyword index tab: a box that filters the book's keywords as one
// types and the list of them (KeywordModel); Enter or a double click opens
// the place. The list is sorted off the window's thread while the book is
// still being read, and taken as it is once it is whole.
class KeywordPanel final : public QWidget {
    Q_OBJECT
public:
    KeywordPanel(std::shared_ptr<KeywordIndex> index, const ReaderTexts& texts, QWidget* parent = nullptr);

    // Shows the keywords gathered so far; `complete`: the whole book is read.
    void Refresh(bool complete);
    QLineEdit* Edit() const { return edit_; }
    QListView* List() const { return list_; }
    KeywordModel* Model() const { return model_; }

signals:
    void placeRequested(const std::string& bookPath, const std::string& fragment);
    // The list shows the keywords of the whole book.
    void completeShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(std::shared_ptr<const KeywordIndex::Keywords> keywords);
    void Filter(const QString& text);
    void OpenRow(int row);
    void ShowStatus();

    std::shared_ptr<KeywordIndex> index_;
    const ReaderTexts& texts_;
    QLineEdit* edit_;
    QLabel* status_;
    QListView* list_;
    KeywordModel* model_;
    QTimer* growing_;
    bool complete_ = false;
    bool sorting_ = false;
};

} // namespace folivo::reader
