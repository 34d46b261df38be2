/*
 * Draws a PersonListTable in a Qt tree whose top-level items stand for the table's rows, paired by
 * index alone. Changes go to the table first and are then copied to the items, by ShowRow for one
 * row or Refresh for the whole list. In the other direction, a double click copies the row into a
 * queue and sends a notification, and TakePicked hands the queued rows out. The tree can be
 * deleted with its parent, so code that touches it checks the pointer first.
 */
#include "platform/qt/window/QtHostedPersonList.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/HostedPersonList.h"
#include "platform/window/Input.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

namespace {

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

// 0x00BBGGRR
QColor ColourOf(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

class PersonTree final : public QTreeWidget {
public:
    PersonTree(HWND window, QWidget* parent) : QTreeWidget(parent), m_window(window) {
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setUniformRowHeights(true);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setIconSize(QSize(16, 16));
        setFocusPolicy(Qt::ClickFocus);
        header()->setSectionsClickable(false);
        header()->setStretchLastSection(false);
        header()->setDefaultSectionSize(64);
        QFont font(QStringLiteral("SimSun"));
        font.setPixelSize(12);
        setFont(font);
        header()->setFont(font);
    }

protected:
    // A key that ReportLayerKey accepts does not reach the tree, so it neither moves the selection
    // nor starts a search by typing.
    bool event(QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            ReportLayerKey(static_cast<QKeyEvent*>(event), false)) {
            return true;
        }
        return QTreeWidget::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTreeWidget::focusInEvent(event);
        if (event->reason() == Qt::MouseFocusReason) {
            ReportHostedFocus(m_window);
        }
    }
    // A press on a tree that already has the focus brings no focusInEvent, so the press itself is
    // reported as well.
    void mousePressEvent(QMouseEvent* event) override {
        QTreeWidget::mousePressEvent(event);
        ReportHostedFocus(m_window);
    }

private:
    HWND m_window;
};

class QtHostedPersonList final : public QtHosted<IHostedPersonList> {
public:
    QtHostedPersonList(const HostedControlSpec& request, QWidget& topLevel)
        : m_window(request.window) {
        m_tree = new PersonTree(request.window, &topLevel);
        // The tree is also the connection's context object, so the connection ends when the tree
        // is deleted.
        QObject::connect(m_tree, &QTreeWidget::itemDoubleClicked, m_tree,
                         [this](QTreeWidgetItem* item, int) { OnDoubleClick(item); });
        m_widget = m_tree;
        m_widget->hide();
        ShowColours();
    }

    void AddColumn(const std::string& title, int id) override {
        m_table.AddColumn(title, id);
        ShowColumns();
    }
    void ClearColumns() override {
        m_table.ClearColumns();
        ShowColumns();
    }
    // The table decides whether the row is new or replaces one it holds. A new item is appended to
    // the tree, so the pairing by index relies on the table putting a new row last too; otherwise
    // the item already at that index is redrawn.
    void AddRow(const PersonRow& row) override {
        bool added = false;
        const std::size_t at = m_table.AddRow(row, &added);
        if (!m_tree) {
            return;
        }
        QTreeWidgetItem* item =
            added ? new QTreeWidgetItem(m_tree) : m_tree->topLevelItem(static_cast<int>(at));
        ShowRow(*item, at);
    }
    // An id the table does not hold changes nothing. takeTopLevelItem gives up ownership, so the
    // item is deleted here, and later items move up one place.
    void RemoveRow(std::uint32_t id) override {
        const auto at = m_table.RemoveRow(id);
        if (at && m_tree) {
            delete m_tree->takeTopLevelItem(static_cast<int>(*at));
        }
    }
    void ClearRows() override {
        m_table.ClearRows();
        if (m_tree) {
            m_tree->clear();
        }
    }
    void SetMe(std::uint32_t id) override {
        // The old id has to be read before it is overwritten: its row is redrawn to lose the
        // background, then the new one to gain it. ShowRow compares with the table's current
        // value, so both redraws come after SetMe.
        const std::uint32_t before = m_table.Me();
        m_table.SetMe(id);
        ShowRowOf(before);
        ShowRowOf(id);
    }
    void SetColour(int which, std::uint32_t colour) override {
        m_table.SetColour(which, colour);
        ShowColours();
    }
    void SetImages(std::vector<ListImage> images) override {
        m_table.SetImages(std::move(images));
        // Icons hold their own copy of the pixels, so the rows must be drawn again to show the new
        // pictures.
        Refresh();
    }
    // Needs one top-level item for each row of the table, since the item found at each index is
    // dereferenced unchecked.
    void Refresh() override {
        if (!m_tree) {
            return;
        }
        ShowColours();
        for (std::size_t at = 0; at < m_table.Rows().size(); ++at) {
            ShowRow(*m_tree->topLevelItem(static_cast<int>(at)), at);
        }
    }
    const PersonListTable& Table() const override { return m_table; }
    // Hands out the oldest pick first and removes it, so several double clicks can be collected
    // one by one until the result is empty.
    std::optional<PersonRow> TakePicked() override {
        if (m_picked.empty()) {
            return std::nullopt;
        }
        PersonRow row = std::move(m_picked.front());
        m_picked.erase(m_picked.begin());
        return row;
    }

private:
    void ShowColumns() {
        if (!m_tree) {
            return;
        }
        const auto& columns = m_table.Columns();
        // setHeaderLabels can add columns but does not remove any, so the count is set first to
        // let the list shrink.
        m_tree->setColumnCount(static_cast<int>(columns.size()));
        QStringList titles;
        for (const auto& column : columns) {
            titles << FromGbk(column.title);
        }
        m_tree->setHeaderLabels(titles);
        // The cells are filled by column index, so a change of columns means writing the texts of
        // the rows again.
        Refresh();
    }
    // Colours 1, 5, 6 and 7 go into the palette. Colour 2, the background of the user's own row,
    // is applied by ShowRow instead.
    void ShowColours() {
        if (!m_tree) {
            return;
        }
        QPalette colours = m_tree->palette();
        colours.setColor(QPalette::Base, ColourOf(m_table.Colour(1)));
        colours.setColor(QPalette::AlternateBase, ColourOf(m_table.Colour(1)));
        colours.setColor(QPalette::Text, ColourOf(m_table.Colour(7)));
        colours.setColor(QPalette::Highlight, ColourOf(m_table.Colour(5)));
        colours.setColor(QPalette::HighlightedText, ColourOf(m_table.Colour(6)));
        m_tree->setPalette(colours);
        m_tree->viewport()->setPalette(colours);
    }
    QIcon IconOf(const PersonRow& row) {
        const ListImage* image = m_table.ImageOf(row);
        if (image == nullptr) {
            return QIcon();
        }
        // This QImage only borrows the table's memory, 16 rows of 64 bytes, so the icon is made
        // from a deep copy that does not depend on how long the table keeps the picture.
        const QImage picture(reinterpret_cast<const uchar*>(image->data()), 16, 16, 16 * 4,
                             QImage::Format_ARGB32_Premultiplied);
        return QIcon(QPixmap::fromImage(picture.copy()));
    }
    void ShowRow(QTreeWidgetItem& item, std::size_t at) {
        const PersonRow& row = m_table.Rows()[at];
        // Id 0 does not count as a match, so while Me is 0 a row with id 0 is not marked.
        const bool mine = row.id == m_table.Me() && row.id != 0;
        for (std::size_t column = 0; column < m_table.Columns().size(); ++column) {
            const int index = static_cast<int>(column);
            item.setText(index, FromGbk(m_table.CellText(at, column)));
            // An empty QVariant clears an earlier mark and lets the palette's background show
            // again.
            item.setData(index, Qt::BackgroundRole,
                         mine ? QVariant(ColourOf(m_table.Colour(2))) : QVariant());
        }
        item.setIcon(0, IconOf(row));
        item.setData(0, Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(row.id)));
    }
    void ShowRowOf(std::uint32_t id) {
        const auto at = m_table.Find(id);
        if (at && m_tree) {
            ShowRow(*m_tree->topLevelItem(static_cast<int>(*at)), *at);
        }
    }
    void OnDoubleClick(QTreeWidgetItem* item) {
        if (item == nullptr || !m_tree) {
            return;
        }
        const int at = m_tree->indexOfTopLevelItem(item);
        if (at < 0 || static_cast<std::size_t>(at) >= m_table.Rows().size()) {
            return;
        }
        // The row is copied, so removing it later does not affect the pick, and it is queued
        // before the notification so that TakePicked can find it.
        m_picked.push_back(m_table.Rows()[static_cast<std::size_t>(at)]);
        ReportHostedNotification(m_window, HostedPersonPicked);
    }

    HWND m_window;
    PersonListTable m_table;
    QPointer<PersonTree> m_tree;
    std::vector<PersonRow> m_picked;
};

} // namespace

std::unique_ptr<IHostedControl> CreateQtHostedPersonList(const HostedControlSpec& request,
                                                         QWidget& topLevel) {
    return std::make_unique<QtHostedPersonList>(request, topLevel);
}
