#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

/// One panel of a TStatusBar. Widths are nominal: the last panel is painted up to the bar's right
/// edge, but hit tests (PanelAtPoint) count only the nominal widths.
struct TStatusPanel {
    int Width = 50;
    /// Alignment of the text; ignored for owner-drawn panels.
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    /// Owner-drawn panels show no text; OnDrawPanel paints them.
    bool OwnerDraw = false;
    QString Text;
};

/// A status bar of panels with fixed widths, some drawn by the owner, reporting clicks and mouse
/// moves to the owner. The owner sets the cursor (QWidget::setCursor / unsetCursor) from its
/// mouse-move handler, typically with PanelAtPoint of util_gui.
class TStatusBar : public QWidget {
    Q_OBJECT

public:
    /// Paints an owner-drawn panel; `rect` is the panel's rectangle in the bar's coordinates.
    using TDrawPanelEvent = std::function<void(QPainter& painter, int panel, const QRect& rect)>;
    /// A left-button click (press and release over the bar), at `pos` in the bar's coordinates.
    using TClickEvent = std::function<void(const QPoint& pos)>;
    /// Any mouse move over the bar, buttons pressed or not, in the bar's coordinates.
    using TMouseMoveEvent = std::function<void(Qt::KeyboardModifiers shift, int x, int y)>;
    /// The tool tip of a panel, asked for when the mouse rests on it; empty for none.
    using TPanelHintEvent = std::function<QString(int panel)>;

    static constexpr int DefaultHeight = 23;

    explicit TStatusBar(QWidget* parent = nullptr);

    void SetPanels(std::vector<TStatusPanel> panels);
    int PanelCount() const { return static_cast<int>(Panels.size()); }
    const TStatusPanel& Panel(int index) const {
        return Panels.at(static_cast<std::size_t>(index));
    }
    /// Nominal widths, panel 0 first.
    std::vector<int> PanelWidths() const;

    /// Sets a text panel's text and repaints that panel when the text changed.
    void SetPanelText(int index, const QString& text);
    QString PanelText(int index) const { return Panel(index).Text; }
    /// Changes a panel's nominal width; the panels after it move.
    void SetPanelWidth(int index, int width);
    /// The nominal width a text panel needs to show `text` whole.
    int WidthForText(const QString& text) const;

    /// The rectangle a panel is painted in; the last one reaches the right edge.
    QRect PanelRect(int index) const;
    /// Repaints one panel (for owner-drawn panels whose state changed).
    void RepaintPanel(int index);
    /// The tool tip of the panel painted at `pos` (its stretched part included), from
    /// OnPanelHint; empty where there is none.
    QString HintAt(const QPoint& pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TDrawPanelEvent OnDrawPanel;
    TClickEvent OnClick;
    TMouseMoveEvent OnMouseMove;
    TPanelHintEvent OnPanelHint;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<TStatusPanel> Panels;
    bool LeftPressed = false;
};
