/*
 * Builds the About dialog in a single pass: the widgets are made with placeholder captions, the
 * real and translated texts replace them unless the design texts are to be kept, and the layout is
 * then sized and centred. The order matters, because the height is taken from the size hint and so
 * depends on the final texts. The widgets are children of the dialog and go with it, and the two
 * link labels are kept as members for callers to reach.
 */
#include "shell/AboutBox.h"

#include "io/Text.h"
#include "localization/MultiLang.h"
#include "project/AppInfo.h"
#include "shell/FormTranslator.h"
#include "shell/LinkLabel.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace folivo::gui {

namespace {
// Passes the length along because a string_view need not end in a null character.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
} // namespace

// The window title is translated in both modes; keepDesignTexts governs only what stands inside
// the dialog.
TAboutBox::TAboutBox(const TMultiLang& lang, const Texts& texts, bool keepDesignTexts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    MarkAsForm(this);
    setWindowTitle(
        QString::fromStdString(FillMessage(lang.Translate("About %1"), {std::string(AppInfo.ProductTitle)})));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/folivo.svg")).pixmap(64, 64));
    auto* product = new QLabel(QStringLiteral("Product Name"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setBold(true);
    // Enlarges the name relative to the label's own font, so a 10 point font gives 14 points and a
    // user's larger font still carries through.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    product->setFont(big);
    auto* copyright = new QLabel(QStringLiteral("Copyright"), this);
    copyright->setObjectName(QStringLiteral("Copyright"));
    auto* websiteCaption = new QLabel(QStringLiteral("Website"), this);
    websiteCaption->setObjectName(QStringLiteral("lblWebsite"));
    // The address comes from the caller's texts in both modes. The block below replaces only the
    // visible caption.
    website_ = new LinkLabel(QStringLiteral("Website"), QUrl(texts.websiteUrl), this);
    website_->setObjectName(QStringLiteral("lnkWebsite"));
    auto* supportCaption = new QLabel(QStringLiteral("Support"), this);
    supportCaption->setObjectName(QStringLiteral("lblSupport"));
    support_ =
        new LinkLabel(QStringLiteral("Support"), QUrl(QStringLiteral("mailto:") + Q(AppInfo.SupportEmail)), this);
    support_->setObjectName(QStringLiteral("lnkSupport"));
    auto* custom = new QLabel(this);
    custom->setObjectName(QStringLiteral("lblCustomInfo"));
    custom->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // In authoring mode this block is skipped as a whole, so captions such as "Product Name" stay
    // and the custom line stays empty.
    if (!keepDesignTexts) {
        product->setText(Q(AppInfo.ProductTitle) + ' ' + Q(AppInfo.AppVersion));
        copyright->setText(Q(AppInfo.CopyrightLine));
        websiteCaption->setText(QString::fromStdString(lang.Translate("mkwebsite")));
        website_->setText(Q(AppInfo.WebsiteHost));
        supportCaption->setText(QString::fromStdString(lang.Translate("mksupport")));
        support_->setText(Q(AppInfo.SupportEmail));
        custom->setText(texts.customInfo);
        TranslateComponents(this, lang);
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(product, 0, 0, 1, 2);
    grid->addWidget(copyright, 1, 0, 1, 2);
    grid->addWidget(websiteCaption, 2, 0);
    grid->addWidget(website_, 2, 1);
    grid->addWidget(supportCaption, 3, 0);
    grid->addWidget(support_, 3, 1);
    grid->addWidget(custom, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(grid, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // The width is fixed and the height follows the content. This has to come after the layout is
    // filled, as the size hint would otherwise miss the rows.
    setFixedSize(380, sizeHint().height());
    // Subtracting the dialog's own centre turns the screen's centre into a top left corner: with
    // 1920 by 1040 available and a dialog of 380 by 300, (959, 519) less (189, 149) gives (770,
    // 370). Without a primary screen the placement is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace folivo::gui
