/*
 * Builds the start-up picture window and puts it on screen. The constructor loads the picture and
 * keeps a failure only as a message key with arguments. ShowNow, which has the language at hand,
 * translates that record and reports it once the window has been painted.
 */
#include "shell/Splash.h"

#include "common/Dialogs.h"
#include "io/Text.h"
#include "localization/MultiLang.h"
#include "project/AppInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace folivo::gui {

TFrmSplash::TFrmSplash(const QString& picturePath, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(new QLabel(this)), copyright_(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmSplash"));
    setFixedSize(kWidth, kHeight);
    picture_->setObjectName(QStringLiteral("imgSplash"));
    picture_->setGeometry(0, 0, kWidth, kHeight);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QImageReader reader(picturePath);
    const QImage image = reader.read();
    if (image.isNull()) {
        errorArgs_ = {picturePath.toStdString()};
        if (QFileInfo::exists(picturePath)) {
            errorKey_ = "Cannot read the splash picture \"%1\": %2";
            // The reader's own reason fills %2, which only this message has; the other one needs
            // just the path.
            errorArgs_.push_back(reader.errorString().toStdString());
        } else {
            errorKey_ = "Cannot open the splash picture \"%1\": the file does not exist";
        }
        loadError_ = QString::fromStdString(FillMessage(errorKey_, errorArgs_));
    } else
        picture_->setPixmap(QPixmap::fromImage(image));

    copyright_->setObjectName(QStringLiteral("lblCopyright"));
    copyright_->setAttribute(Qt::WA_TranslucentBackground);
    QFont bold = copyright_->font();
    bold.setBold(true);
    copyright_->setFont(bold);
    // Built from data and size, so the line needs no terminating zero.
    copyright_->setText(QString::fromUtf8(AppInfo.CopyrightLine.data(), AppInfo.CopyrightLine.size()));
    copyright_->adjustSize();
    // The width is right only after adjustSize() with the bold font set: a label 200 wide starts
    // at 349 - 200 - 10 = 139.
    copyright_->move(kWidth - copyright_->width() - 10, kCopyrightTop);
}

void TFrmSplash::ShowNow(const TMultiLang& lang)
{
    // With no primary screen the splash stays where the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint() draws at once instead of waiting for the event loop, which may not run during
    // start-up. Clicks and keys stay queued while the other events are handled.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!loadError_.isEmpty())
        ShowError(this, QString::fromStdString(FillMessage(lang.Translate(errorKey_), errorArgs_)));
}

} // namespace folivo::gui
