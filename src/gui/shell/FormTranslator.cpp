#include "shell/FormTranslator.h"

#include "localization/MultiLang.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace folivo::gui {

namespace {

constexpr const char* kFormProperty = "folivoForm";

bool IsForm(const QObject* object) { return object->property(kFormProperty).toBool(); }

// The named objects the form owns, parents before children, in the order
// they were created.
void CollectOwned(QObject* parent, QObject* form, std::vector<QObject*>& out)
{
    for (QObject* child : parent->children()) {
        if (IsForm(child))
            continue;
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            out.push_back(child);
        CollectOwned(child, form, out);
    }
}

std::vector<QObject*> Owned(QObject* form)
{
    std::vector<QObject*> out;
    CollectOwned(form, form, out);
    return out;
}

std::string ToStd(const QString& text) { return text.toStdString(); }
QString FromStd(const std::string& text) { return QString::fromStdString(text); }

std::string JoinedItems(const QComboBox* box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(ToStd(box->itemText(i)));
    return JoinDropDownItems(items);
}

// One text slot of an object: how to read it and how to replace it.
struct TextSlot {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

// The captions of an object in the order they are translated; the tool tip
// (hint) of a widget comes first, as a tool button's hint precedes its caption.
std::vector<TextSlot> Slots(QObject* object)
{
    std::vector<TextSlot> found;
    if (auto* widget = qobject_cast<QWidget*>(object))
        found.push_back(
            {[widget] { return widget->toolTip(); }, [widget](const QString& t) { widget->setToolTip(t); }});

    if (auto* menu = qobject_cast<QMenu*>(object)) {
        found.push_back({[menu] { return menu->title(); }, [menu](const QString& t) { menu->setTitle(t); }});
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        if (!action->isSeparator())
            found.push_back({[action] { return action->text(); }, [action](const QString& t) { action->setText(t); }});
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        found.push_back({[label] { return label->text(); }, [label](const QString& t) { label->setText(t); }});
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        found.push_back({[button] { return button->text(); }, [button](const QString& t) { button->setText(t); }});
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        found.push_back({[group] { return group->title(); }, [group](const QString& t) { group->setTitle(t); }});
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        found.push_back({[combo] { return FromStd(JoinedItems(combo)); },
                         [combo](const QString& t) {
                             const int current = combo->currentIndex();
                             const auto items = SplitDropDownItems(ToStd(t));
                             // A translation that splits into another number of items
                             // would shift every choice; it is left alone.
                             if (static_cast<int>(items.size()) != combo->count())
                                 return;
                             for (int i = 0; i < combo->count(); ++i)
                                 combo->setItemText(i, FromStd(items[static_cast<size_t>(i)]));
                             combo->setCurrentIndex(current);
                         }});
    } else if (auto* line = qobject_cast<QLineEdit*>(object)) {
        // What a line edit holds is the author's; only its placeholder is ours.
        found.push_back(
            {[line] { return line->placeholderText(); }, [line](const QString& t) { line->setPlaceholderText(t); }});
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
        found.push_back(
            {[plain] { return plain->toPlainText(); }, [plain](const QString& t) { plain->setPlainText(t); }});
    } else if (auto* rich = qobject_cast<QTextEdit*>(object)) {
        found.push_back({[rich] { return rich->toPlainText(); }, [rich](const QString& t) { rich->setPlainText(t); }});
    }
    return found;
}

} // namespace

void MarkAsForm(QWidget* form) { form->setProperty(kFormProperty, true); }

void TranslateComponents(QObject* form, const TMultiLang& lang)
{
    for (QObject* object : Owned(form)) {
        const std::vector<TextSlot> texts = Slots(object);
        for (size_t i = 0; i < texts.size(); ++i) {
            // Each text remembers its designed (base) text, so that a window
            // shown in one language can be translated into another. A text the
            // program set since (a count, a file name) is its own base.
            const QByteArray baseKey = "folivoBase" + QByteArray::number(qulonglong(i));
            const QByteArray shownKey = "folivoShown" + QByteArray::number(qulonglong(i));
            const QString text = texts[i].get();
            const QVariant base = object->property(baseKey.constData());
            const QString source =
                base.isValid() && object->property(shownKey.constData()).toString() == text ? base.toString() : text;
            if (source.isEmpty())
                continue;
            const QString translated = FromStd(lang.Translate(ToStd(source)));
            if (translated != text)
                texts[i].set(translated);
            object->setProperty(baseKey.constData(), source);
            object->setProperty(shownKey.constData(), texts[i].get());
        }
    }
}

std::vector<std::string> FormTexts(QObject* form)
{
    std::vector<std::string> texts;
    for (QObject* object : Owned(form))
        for (const TextSlot& slot : Slots(object))
            if (const QString text = slot.get(); !text.isEmpty())
                texts.push_back(ToStd(text));
    return texts;
}

} // namespace folivo::gui
