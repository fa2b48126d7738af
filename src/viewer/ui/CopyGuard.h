#pragma once

#include <QObject>

class QWidget;

namespace folivo::reader {

// Swallows the copy and cut keys (Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Del)
// before they reach the page view, for books that do not allow copying.
// Installed on the application, since the view takes its keys through
// inner widgets it creates on its own.
class CopyGuard final : public QObject {
    Q_OBJECT
public:
    CopyGuard(QWidget* view, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* view_;
};

} // namespace folivo::reader
