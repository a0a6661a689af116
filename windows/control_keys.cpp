/*
 * Walks Qt's focus chain to find the neighbouring control and moves the focus there on the bound
 * keys. ControlOf first maps an inner widget to the control around it, so that a control and its
 * parts count as one stop, both for the starting point and for each candidate.
 */
#include "control_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

// TabFocus is one bit of the policy; StrongFocus contains it too, hence the mask.
bool TakesTab(const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

void MoveFocus(QWidget* window, bool forward)
{
    if (QWidget* next = NeighbourControl(window, window->focusWidget(), forward))
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace

QWidget* ControlOf(QWidget* window, QWidget* widget)
{
    QWidget* control = widget;
    // The loop doesn't stop at the first match: a later, outer one replaces it.
    for (QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (TakesTab(w)) control = w;
    return control;
}

QWidget* NeighbourControl(QWidget* window, QWidget* from, bool forward)
{
    if (!window) return nullptr;
    // With no focus inside the window the search starts at the window itself.
    QWidget* start = from && window->isAncestorOf(from) ? ControlOf(window, from) : window;
    QWidget* w = start;
    // The focus chain is a ring through every widget of the window.
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        // In a do-while, continue still evaluates the condition, so skipped widgets can't make the
        // walk miss its end at start.
        if (w == window || !window->isAncestorOf(w)) continue;
        QWidget* control = ControlOf(window, w);
        if (control == start || (start != window && start->isAncestorOf(control))) continue;
        if (TakesTab(control) && control->isVisible() && control->isEnabled()) return control;
    } while (w != start);
    return nullptr;
}

void InstallControlTabKeys(QWidget* window)
{
    const struct {
        QKeySequence keys;
        bool forward;
    } bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false},
        // An X keyboard map may report Ctrl+Shift+Tab with the key Tab rather than Backtab.
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false},
    };
    for (const auto& binding : bindings) {
        auto* shortcut = new QShortcut(binding.keys, window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const bool forward = binding.forward;
        QObject::connect(shortcut, &QShortcut::activated, window, [window, forward] { MoveFocus(window, forward); });
    }
}
