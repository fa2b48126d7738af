#pragma once

#include <QDialog>

namespace folivo {
class TMultiLang;
}

namespace folivo::gui {

class LinkLabel;

// The program's About box: title and version, the copyright line, the web
// site and support links, the distributor's extra line and OK.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString websiteUrl; // the home page, possibly the distributor's
        QString customInfo; // the extra line; may be empty
    };
    // `keepDesignTexts`: authoring mode, where the labels keep the texts they
    // were designed with, so that a language template can be written from them.
    TAboutBox(const TMultiLang& lang, const Texts& texts, bool keepDesignTexts, QWidget* parent = nullptr);

    LinkLabel* WebsiteLink() const { return website_; }
    LinkLabel* SupportLink() const { return support_; }

private:
    LinkLabel* website_;
    LinkLabel* support_;
};

} // namespace folivo::gui
