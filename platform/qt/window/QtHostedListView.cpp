/*
 * Shows a report-style list in a Qt table and keeps a ListViewTable beside it as the record of
 * what the list holds. An insertion or text change goes to the model first, and the index or
 * refusal it returns decides what is done to the widget, so both keep the same rows. The table is
 * a child of the top-level widget and can be deleted with it; changes then still reach the model.
 * Keys and mouse focus are reported outward from the table's own event handlers.
 */
#include "platform/qt/window/QtHostedListView.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/QtHostedControl.h"
#include "platform/window/HostedListView.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

// Only the low two bits of the format hold the alignment, so other flags are masked off first:
// 0x0801 & 0x0003 is 1, LVCFMT_RIGHT. A value that is neither right nor centre falls back to left.
Qt::Alignment AlignmentOf(int format) {
    switch (format & 0x0003) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

class ReportTable final : public QTableWidget {
public:
    ReportTable(HWND window, bool border, QWidget* parent)
        : QTableWidget(parent), m_window(window) {
        // A style sheet keeps the frame at exactly one pixel, whatever the style draws.
        setStyleSheet(border ? QStringLiteral("QTableWidget { border: 1px solid black; }")
                             : QStringLiteral("QTableWidget { border: none; }"));
        setShowGrid(false);
        setWordWrap(false);
        setTextElideMode(Qt::ElideNone);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalHeader()->hide();
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionsClickable(false);
        // With a larger minimum the header would widen narrow columns, among them the zero-width
        // one that InsertItem makes.
        horizontalHeader()->setMinimumSectionSize(0);
        setFocusPolicy(Qt::ClickFocus);
        QPalette colours = palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        colours.setColor(QPalette::WindowText, Qt::black);
        setPalette(colours);
        QFont font(QStringLiteral("SimSun"));
        font.setPixelSize(12);
        SetTextFont(font);
    }
    // Row and header heights are derived from the font, so they are set again with it: a font 12
    // pixels high gives 14-pixel rows and an 18-pixel header.
    void SetTextFont(const QFont& font) {
        setFont(font);
        horizontalHeader()->setFont(font);
        const int line = QFontMetrics(font).height();
        verticalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setDefaultSectionSize(line + 2);
        horizontalHeader()->setFixedHeight(line + 6);
    }

protected:
    // Keys are offered to ReportLayerKey before the table sees them. One it accepts ends here and
    // cannot move the selection; the rest get Qt's usual handling.
    bool event(QEvent* event) override {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            ReportLayerKey(static_cast<QKeyEvent*>(event), false)) {
            return true;
        }
        return QTableWidget::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QTableWidget::focusInEvent(event);
        // Focus that arrives for another reason, such as a setFocus call in the program, is not
        // reported.
        if (event->reason() == Qt::MouseFocusReason) {
            ReportHostedFocus(m_window);
        }
    }

private:
    HWND m_window;
};

class QtHostedListView final : public QtHosted<IHostedListView> {
public:
    QtHostedListView(const HostedControlSpec& request, QWidget& topLevel) {
        m_frame = (request.style & WS_BORDER) != 0 ? 1 : 0;
        m_table = new ReportTable(request.window, m_frame != 0, &topLevel);
        m_widget = m_table;
        m_widget->hide();
    }

    int InsertColumn(int index, const std::string& gbk, int format, int width) override {
        const int at = m_model.InsertColumn(index, gbk, format, width);
        if (at < 0 || !m_table) {
            return at;
        }
        // The first column takes over the texts the rows already show.
        if (m_model.ColumnCount() > 1 || m_table->columnCount() == 0) {
            m_table->insertColumn(at);
        }
        auto* title = new QTableWidgetItem(FromGbk(gbk));
        title->setTextAlignment(AlignmentOf(format));
        m_table->setHorizontalHeaderItem(at, title);
        // The width is read back from the model, so the table shows what was stored there.
        m_table->setColumnWidth(at, m_model.Columns()[static_cast<std::size_t>(at)].width);
        // Rows that already exist need cells in the new column, and cells of a taken-over column
        // still have the left alignment they were made with.
        for (int row = 0; row < m_table->rowCount(); ++row) {
            Cell(row, at).setTextAlignment(AlignmentOf(format));
        }
        return at;
    }
    int InsertItem(int index, const std::string& gbk) override {
        const int at = m_model.InsertItem(index, gbk);
        if (at < 0 || !m_table) {
            return at;
        }
        // A table without columns has no cell to hold the row's text, so an untitled column of
        // width 0 keeps it until InsertColumn takes that column over.
        if (m_table->columnCount() == 0) {
            m_table->setColumnCount(1);
            m_table->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
            m_table->setColumnWidth(0, 0);
        }
        m_table->insertRow(at);
        // insertRow leaves the cells without items; making them here gives each its column's
        // alignment.
        for (int column = 0; column < m_table->columnCount(); ++column) {
            Cell(at, column);
        }
        Cell(at, 0).setText(FromGbk(gbk));
        return at;
    }
    // The model's refusal is the result, and the table is then not touched. Success is reported
    // even when the widget is gone.
    bool SetItemText(int item, int subItem, const std::string& gbk) override {
        if (!m_model.SetItemText(item, subItem, gbk)) {
            return false;
        }
        if (m_table) {
            Cell(item, subItem).setText(FromGbk(gbk));
        }
        return true;
    }
    const ListViewTable& Table() const override { return m_model; }
    void SetFont(const HostedListFont& font) override {
        if (m_table) {
            m_table->SetTextFont(HostedFontOf(font));
        }
    }

private:
    // The cell's item, made with its column's alignment the first time.
    QTableWidgetItem& Cell(int row, int column) {
        QTableWidgetItem* cell = m_table->item(row, column);
        if (cell == nullptr) {
            cell = new QTableWidgetItem();
            const auto& columns = m_model.Columns();
            cell->setTextAlignment(
                AlignmentOf(static_cast<std::size_t>(column) < columns.size()
                                ? columns[static_cast<std::size_t>(column)].format
                                : LVCFMT_LEFT));
            m_table->setItem(row, column, cell);
        }
        return *cell;
    }

    // Turns null when Qt deletes the table along with its parent, which is why the methods test it
    // before use.
    QPointer<ReportTable> m_table;
    ListViewTable m_model;
};

} // namespace

std::unique_ptr<IHostedControl> CreateQtHostedListView(const HostedControlSpec& request,
                                                       QWidget& topLevel) {
    return std::make_unique<QtHostedListView>(request, topLevel);
}
