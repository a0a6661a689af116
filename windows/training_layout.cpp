#include "training_layout.h"

#include "strategy_list_model.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

// The canvas tells the layout whenever the scroll area gives it a new size.
class TrainingLayout::CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(TrainingLayout* layout) : QWidget(layout), layout_(layout) { setObjectName(QStringLiteral("TrainingCanvas")); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layout_->Arrange(event->size());
    }

private:
    TrainingLayout* layout_;
};

namespace {

// A label whose text is a pixel or two wider than its designed box in the
// system's stand-in font gets its letters drawn that much closer together
// (at most one pixel per letter), so that it keeps its place and size and
// does not run into the control beside it.
void TightenOverflowingLabels(const QWidget* canvas)
{
    for (QLabel* label : canvas->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap()) continue;
        const int overflow = label->fontMetrics().horizontalAdvance(text) - label->contentsRect().width();
        if (overflow <= 0 || overflow > text.size()) continue;
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, -static_cast<qreal>(overflow) / static_cast<qreal>(text.size()));
        label->setFont(font);
    }
}

} // namespace

// The anchors of the controls that follow the window's size; all others keep
// their designed place. Left and Right are the shares of the extra width of
// the left and the right column, Down the extra height.
const TrainingLayout::Rule TrainingLayout::Rules[] = {
    {"GroupBox1", Share::None, Share::Left, Share::None, Share::Down, false},
    {"StringGrid1", Share::None, Share::Left, Share::None, Share::Down, false},
    {"Button1", Share::None, Share::None, Share::Down, Share::None, false},
    {"GroupBox2", Share::None, Share::Left, Share::Down, Share::None, false},
    {"GroupBox3", Share::Left, Share::Right, Share::None, Share::Down, false},
    {"ListBox1", Share::None, Share::Right, Share::None, Share::Down, true},
    {"Button4", Share::None, Share::None, Share::Down, Share::None, false},
    {"GroupBox4", Share::Left, Share::Right, Share::Down, Share::None, false},
};

TrainingLayout::TrainingLayout(QWidget* window) : QScrollArea(window)
{
    setObjectName(QStringLiteral("TrainingScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);

    auto* canvas = new CanvasWidget(this);
    canvas->setMinimumSize(DesignedSize);
    canvas->resize(DesignedSize);
    // The window's children move onto the canvas in their stacking order, so
    // that the bevel stays at the bottom; the window itself keeps the focus chain.
    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == this || control->isWindow()) continue;
        const QRect designed = control->geometry();
        control->setParent(canvas);
        control->setGeometry(designed);
        control->show();
        if (control->objectName() == QLatin1String("Bevel1")) bevel_ = control;
    }
    for (const Rule& rule : Rules)
        if (auto* control = canvas->findChild<QWidget*>(QString::fromLatin1(rule.name)))
            placements_.push_back({control, control->geometry(), rule});
    if (bevel_) bevel_->lower();
    TightenOverflowingLabels(canvas);
    setWidget(canvas);

    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(this);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

QSize TrainingLayout::MinimumCanvasSize() const
{
    const int side = side_ && sideWidth_ > 0 ? sideWidth_ + SideColumnGap : 0;
    return {DesignedSize.width() + side, DesignedSize.height()};
}

void TrainingLayout::SetSideColumn(QWidget* widget, int width)
{
    if (!widget || width <= 0) {
        side_ = nullptr;
        sideWidth_ = 0;
    } else {
        side_ = widget;
        sideWidth_ = width;
        if (widget->parentWidget() != Canvas()) widget->setParent(Canvas());
        widget->show();
    }
    Canvas()->setMinimumSize(MinimumCanvasSize());
    Arrange(Canvas()->size());
}

void TrainingLayout::Arrange(QSize canvas)
{
    const QSize least = MinimumCanvasSize();
    // The area left of the side column is what the designed controls share.
    const int extraWidth = std::max(0, canvas.width() - least.width());
    const int extraHeight = std::max(0, canvas.height() - least.height());
    const int left = extraWidth / 2;
    const int right = extraWidth - left;
    auto share = [&](Share s) {
        switch (s) {
        case Share::Left: return left;
        case Share::Right: return right;
        case Share::Down: return extraHeight;
        case Share::None: break;
        }
        return 0;
    };
    for (const Placement& p : placements_) {
        if (!p.control) continue;
        int grow = share(p.rule.growHeight);
        if (p.rule.wholeLines) grow -= grow % StrategyListModel::LineHeight; // the strategy list: whole lines
        p.control->setGeometry(p.designed.x() + share(p.rule.moveX), p.designed.y() + share(p.rule.moveY),
                               p.designed.width() + share(p.rule.growWidth), p.designed.height() + grow);
    }
    if (bevel_) bevel_->setGeometry(0, 0, canvas.width(), canvas.height());
    if (side_ && sideWidth_ > 0)
        side_->setGeometry(canvas.width() - SideColumnGap - sideWidth_, SideColumnTop, sideWidth_,
                           std::max(0, canvas.height() - SideColumnTop - SideColumnBottom));
}

void TrainingLayout::OnFocusChanged(QWidget* now)
{
    if (now && Canvas() && Canvas()->isAncestorOf(now)) ensureWidgetVisible(now, 8, 8);
}
