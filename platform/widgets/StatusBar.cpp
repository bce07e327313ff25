/*
 * Paints a row of panels, each drawn from its text or by the owner's callback, and passes hints,
 * clicks and mouse moves to std::function members the owner assigns. PanelRect is the single
 * source of geometry: painting, partial repaints, hint lookup and tool-tip areas all go through
 * it. Setters change Panels and then ask for a repaint, either of one panel's rectangle or of the
 * whole bar. LeftPressed links a press to the following release, so a click needs both.
 */
#include "StatusBar.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace {

// Space between a panel's edge and its text, so that texts do not touch the separators.
constexpr int TextMargin = 3;

} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    // Mouse moves without a pressed button must reach OnMouseMove, which sets the cursor.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusBar::SetPanels(std::vector<TStatusPanel> panels) {
    Panels = std::move(panels);
    update();
}

std::vector<int> TStatusBar::PanelWidths() const {
    std::vector<int> widths;
    widths.reserve(Panels.size());
    for (const TStatusPanel& panel : Panels)
        widths.push_back(panel.Width);
    return widths;
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    // at() throws std::out_of_range for an index outside the panels.
    TStatusPanel& panel = Panels.at(static_cast<std::size_t>(index));
    if (panel.Text == text)
        return;
    panel.Text = text;
    // Only this panel is repainted, because a text change moves no other panel.
    RepaintPanel(index);
}

void TStatusBar::SetPanelWidth(int index, int width) {
    TStatusPanel& panel = Panels.at(static_cast<std::size_t>(index));
    if (panel.Width == width)
        return;
    panel.Width = width;
    // The whole bar is repainted, because every later panel shifts.
    update();
}

int TStatusBar::WidthForText(const QString& text) const {
    // The margins on both sides and the separator's pixel.
    return fontMetrics().horizontalAdvance(text) + 2 * TextMargin + 1;
}

// Sums the nominal widths before `index`. For example, with widths 100 and 50 on a bar 300 pixels
// wide, panel 1 starts at 100 and is max(50, 200) = 200 wide.
QRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += Panels.at(static_cast<std::size_t>(i)).Width;
    int width = Panel(index).Width;
    if (index == PanelCount() - 1)
        width = std::max(width, this->width() - left);
    return QRect(left, 0, width, height());
}

void TStatusBar::RepaintPanel(int index) {
    update(PanelRect(index));
}

QString TStatusBar::HintAt(const QPoint& pos) const {
    // With no callback there is never a hint, so the tool tip stays hidden.
    if (!OnPanelHint)
        return {};
    for (int i = 0; i < PanelCount(); ++i) {
        if (PanelRect(i).contains(pos))
            return OnPanelHint(i);
    }
    return {};
}

bool TStatusBar::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HintAt(help->pos());
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // The tip stays while the mouse is over the same panel.
        int panel = 0;
        // Finds the panel under the mouse again, stopping at the last one. Passing its rectangle
        // to showText makes Qt hide the tip once the mouse leaves it.
        while (panel + 1 < PanelCount() && !PanelRect(panel).contains(help->pos()))
            ++panel;
        QToolTip::showText(help->globalPos(), hint, this, PanelRect(panel));
    }
    return true;
}

QSize TStatusBar::sizeHint() const {
    int width = 0;
    for (const TStatusPanel& panel : Panels)
        width += panel.Width;
    // Uses only the nominal widths; the last panel's stretch is not counted.
    return QSize(width, DefaultHeight);
}

QSize TStatusBar::minimumSizeHint() const {
    // A zero minimum width lets layouts shrink the bar; texts are then elided.
    return QSize(0, DefaultHeight);
}

void TStatusBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    for (int i = 0; i < PanelCount(); ++i) {
        const QRect rect = PanelRect(i);
        // Panels outside the dirty region are skipped, so RepaintPanel redraws just its own panel.
        if (!rect.intersects(dirty))
            continue;
        const TStatusPanel& panel = Panel(i);
        if (panel.OwnerDraw) {
            if (OnDrawPanel) {
                // Saving and restoring the painter keeps the owner's pen, brush or clipping from
                // leaking into the panels painted after it.
                painter.save();
                OnDrawPanel(painter, i, rect);
                painter.restore();
            }
        } else if (!panel.Text.isEmpty()) {
            const QRect textRect = rect.adjusted(TextMargin, 0, -TextMargin, 0);
            // Text that does not fit between the margins is cut off with an ellipsis at the right.
            const QString shown =
                fontMetrics().elidedText(panel.Text, Qt::ElideRight, textRect.width());
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(textRect, static_cast<int>(panel.Alignment | Qt::AlignVCenter), shown);
        }
        // A thin separator after every panel but the last, as native status bars draw them.
        if (i + 1 < PanelCount()) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom() - 2);
        }
    }
}

void TStatusBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        LeftPressed = true;
    QWidget::mousePressEvent(event);
}

void TStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and release of the left button within the bar.
    const bool click = event->button() == Qt::LeftButton && LeftPressed &&
                       rect().contains(event->position().toPoint());
    // Cleared on every left release, even outside the bar, so a later release without a new press
    // is not taken as a click.
    if (event->button() == Qt::LeftButton)
        LeftPressed = false;
    if (click && OnClick)
        OnClick(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void TStatusBar::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint pos = event->position().toPoint();
        OnMouseMove(event->modifiers(), pos.x(), pos.y());
    }
    QWidget::mouseMoveEvent(event);
}
