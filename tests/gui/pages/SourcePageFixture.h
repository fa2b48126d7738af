#pragma once

// The source page bound to a fresh project, for its tests: the page's
// widgets by name, the file tree's rows and ticks, the table of contents'
// entries, and drags let go over it.

#include "PageFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "models/TocTreeModel.h"
#include "pages/SourcePage.h"
#include "pages/TreeViews.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QAbstractButton>

#include <filesystem>
#include <string>
#include <vector>

namespace folivo::gui::test {

// The page bound to a fresh project, shown, with a folder of its own.
struct SourcePageFixture : BoundPage<TfrmSource> {
    SourcePageFixture() : BoundPage(QSize(1000, 640))
    {
        dir.Write("index.html", "<html><head><title>Home</title></head></html>");
        dir.Write("Readme.TXT", "read me");
        dir.Write("pic.jpg", "jpeg");
        dir.Write("sub/a.htm", "<p>no title</p>");
        dir.Write("sub/b.htm", "<title>B</title>");
        std::filesystem::create_directory(dir / "empty");
    }

    SourceView* Files() const { return Get<SourceView>("tvlSource"); }
    TocView* Toc() const { return Get<TocView>("tvlToc"); }

    bool ChooseFolder(const std::string& folder)
    {
        dialogs.FileNames.push_back(QString::fromStdString(folder));
        QSignalSpy done(&page, &TfrmSource::workFinished);
        QTest::mouseClick(page.BrowseButton(), Qt::LeftButton);
        return done.count() == 1 || done.wait(5000);
    }
    // One of Auto TOC's sources, as its menu item does it.
    bool AutoToc(const char* action)
    {
        QSignalSpy done(&page, &TfrmSource::workFinished);
        Get<QAction>(action)->trigger();
        return done.count() == 1 || done.wait(5000);
    }
    bool Click(const char* name)
    {
        QSignalSpy done(&page, &TfrmSource::workFinished);
        QTest::mouseClick(Get<QAbstractButton>(name), Qt::LeftButton);
        return done.count() == 1 || done.wait(5000);
    }

    // The file tree's row of the entry named so, in the view's own model.
    QModelIndex FileRow(const QString& name, const QModelIndex& parent = {}) const
    {
        const QAbstractItemModel* model = Files()->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
            if (const QModelIndex inner = FileRow(name, index); inner.isValid())
                return inner;
        }
        return {};
    }
    Qt::CheckState Tick(const QString& name, int column) const
    {
        return Qt::CheckState(FileRow(name).siblingAtColumn(column).data(Qt::CheckStateRole).toInt());
    }
    bool HasTickBox(const QString& name, int column) const
    {
        return FileRow(name).siblingAtColumn(column).data(Qt::CheckStateRole).isValid();
    }
    // A mouse click on the tick box of a cell, where the style draws it.
    void ClickTick(const QString& name, int column)
    {
        SourceView* view = Files();
        const QModelIndex cell = FileRow(name).siblingAtColumn(column);
        view->scrollTo(cell);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(cell);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }

    TreeNode* TocEntry(const std::string& title) const
    {
        const Tree& tree = project.Toc.Nodes();
        for (size_t i = 0; i < tree.Count(); ++i) {
            if (tree.NodeAt(i)->Value(TocColumn::Toc).Text() == title)
                return tree.NodeAt(i);
        }
        return nullptr;
    }
    QModelIndex TocIndex(const TreeNode* entry) const
    {
        return static_cast<TocTreeModel*>(Toc()->model())->IndexOf(entry);
    }
    std::vector<std::string> Children(const TreeNode* entry) const
    {
        std::vector<std::string> titles;
        for (size_t row = 0; row < entry->ChildCount(); ++row)
            titles.push_back(entry->Child(row)->Value(TocColumn::Toc).Text());
        return titles;
    }

    // A drag from the file tree (or the TOC itself) let go over a point of the TOC.
    bool Drop(QMimeData* data, const QPoint& point)
    {
        QWidget* target = Toc()->viewport();
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    QMimeData* DragFiles(const QStringList& names) const
    {
        QModelIndexList rows;
        for (const QString& name : names)
            rows.append(FileRow(name));
        return Files()->model()->mimeData(rows);
    }
};

} // namespace folivo::gui::test
