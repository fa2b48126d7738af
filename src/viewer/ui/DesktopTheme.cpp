/*
 * Gives the application a dark palette when the desktop's GTK settings ask for one and the current
 * palette is light. FollowDesktopTheme gathers the inputs and applies the result, while the
 * palette test and the GTK test work only on what they are passed.
 */
#include "ui/DesktopTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

namespace folivo::reader {

// Equal lightness counts as not dark.
bool IsDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// One sign is enough: the variable is tried first, then either line of the settings text.
bool GtkPrefersDark(const QString& gtkThemeVariable, const QString& gtkSettingsIni)
{
    if (gtkThemeVariable.contains(QLatin1String("dark"), Qt::CaseInsensitive))
        return true;
    // The multiline option lets ^ and $ match at each line, so a line starting with # does not
    // count. "gtk-application-prefer-dark-theme = 1" matches, and so does
    // "gtk-theme-name=Adwaita-dark" below.
    static const QRegularExpression preferDark(
        QStringLiteral("^\\s*gtk-application-prefer-dark-theme\\s*=\\s*(1|true)\\s*$"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression darkTheme(QStringLiteral("^\\s*gtk-theme-name\\s*=.*dark"),
                                              QRegularExpression::MultilineOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    return preferDark.match(gtkSettingsIni).hasMatch() || darkTheme.match(gtkSettingsIni).hasMatch();
}

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(128, 128, 128);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(110, 170, 255));
    p.setColor(QPalette::Highlight, QColor(42, 110, 190));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(70, 70, 74));
    p.setColor(QPalette::Midlight, QColor(60, 60, 64));
    p.setColor(QPalette::Mid, QColor(40, 40, 42));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, Qt::black);
    // This must come after the calls above, because setColor without a group sets the role for all
    // groups, the disabled one included.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

bool FollowDesktopTheme()
{
    // DarkPalette passes this test itself (window lightness about 46 against 230 for the text), so
    // a second call returns false and changes nothing.
    if (IsDarkPalette(QApplication::palette()))
        return false; // the platform theme gave a dark palette already
    QString ini;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QFile file(QDir(config).filePath(QStringLiteral("gtk-3.0/settings.ini")));
    // A missing file leaves the text empty, and then GTK_THEME alone decides. At most 64 KiB are
    // read.
    if (file.open(QIODevice::ReadOnly))
        ini = QString::fromUtf8(file.read(64 * 1024));
    if (!GtkPrefersDark(qEnvironmentVariable("GTK_THEME"), ini))
        return false;
    // Fusion draws with the palette it is given; other styles may not.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Set after the style, so that a palette the new style brings does not replace it.
    QApplication::setPalette(DarkPalette());
    return true;
}

} // namespace folivo::reader
