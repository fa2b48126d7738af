#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;

namespace folivo {
class TMultiLang;
}

namespace folivo::gui {

// The start-up picture: the program folder's splash.bmp, unscaled from the
// top-left corner, with the copyright line near the bottom right.
class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 349;
    static constexpr int kHeight = 235;
    static constexpr int kCopyrightTop = 216;

    // A picture that cannot be read is shown as an error (after the splash
    // is up); the splash then has no picture.
    explicit TFrmSplash(const QString& picturePath, QWidget* parent = nullptr);

    // Empty when the picture loaded.
    const QString& LoadError() const { return loadError_; }
    QLabel* CopyrightLabel() const { return copyright_; }

    // Shows the splash centred and paints it at once; then any load error,
    // in the language of `lang`.
    void ShowNow(const TMultiLang& lang);

private:
    QLabel* picture_;
    QLabel* copyright_;
    QString loadError_; // in English
    std::string errorKey_;
    std::vector<std::string> errorArgs_;
};

} // namespace folivo::gui
