#include "FindBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tervain {

FindBox::FindBox(QWidget& over, std::function<const FindIndex&()> index, QWidget* parent)
    : QFrame(parent), over_(over), index_(std::move(index))
{
    setObjectName(QStringLiteral("FindBox"));
    setFrameShape(QFrame::Box);
    // The outline's own font and colours, fixed as the outline's are.
    setFont(over.font());
    QPalette colours = over.palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    setPalette(colours);
    setAutoFillBackground(true);

    Entry = new QLineEdit(this);
    Entry->setObjectName(QStringLiteral("FindEntry"));
    Entry->setPlaceholderText(QStringLiteral("Find a member, type or value"));
    Entry->setAccessibleName(QStringLiteral("Find"));
    Entry->setClearButtonEnabled(true);
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("FindCount"));
    Results = new QListWidget(this);
    Results->setObjectName(QStringLiteral("FindResults"));
    Results->setAccessibleName(QStringLiteral("Results"));
    // The entry keeps the keys; Up and Down reach the list through it.
    Results->setFocusPolicy(Qt::NoFocus);
    Results->setUniformItemSizes(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Entry);
    layout->addWidget(Count);
    layout->addWidget(Results, 1);

    connect(Entry, &QLineEdit::textChanged, this, &FindBox::Search);
    connect(Results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Results->setCurrentItem(item);
        Choose();
    });
    // Like a quick-open palette, it goes away when the user turns elsewhere.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isVisible() && now && now != this && !isAncestorOf(now))
            Dismiss();
    });
    Entry->installEventFilter(this);
    over_.installEventFilter(this);
    hide();
}

void FindBox::Open()
{
    Search();
    show();
    raise();
    Entry->setFocus(Qt::ShortcutFocusReason);
    Entry->selectAll();
}

void FindBox::Refresh()
{
    if (isVisible())
        Search();
}

void FindBox::Search()
{
    const FindIndex& index = index_();
    shown_ = &index;
    found_ = index.Find(Entry->text().toStdString());

    Results->clear();
    const QString query = Entry->text().trimmed();
    if (query.isEmpty()) {
        Count->clear();
    } else if (found_.empty()) {
        Count->setText(QStringLiteral("Nothing found"));
        auto* none = new QListWidgetItem(QStringLiteral("No member, type or value contains \"%1\"").arg(query),
                                         Results);
        none->setFlags(Qt::NoItemFlags);
    } else {
        Count->setText(QStringLiteral("%1 found").arg(found_.size()));
        const std::size_t shown = std::min<std::size_t>(found_.size(), MaxShown);
        for (std::size_t i = 0; i < shown; ++i)
            Results->addItem(QString::fromStdString(index.ResultLine(found_[i])));
        Results->setCurrentRow(0);
    }
    FitOver();
}

void FindBox::Choose()
{
    const int row = Results->currentRow();
    if (!shown_ || row < 0 || static_cast<std::size_t>(row) >= found_.size())
        return;
    hide();
    emit Chosen(*shown_, found_[static_cast<std::size_t>(row)]);
}

void FindBox::Dismiss()
{
    hide();
    emit Dismissed();
}

// Covers the top of the outline, as high as the results need and no higher.
void FindBox::FitOver()
{
    const QRect area = over_.geometry();
    const int rows = Results->count();
    const int listHeight = rows == 0 ? 0 : rows * Results->sizeHintForRow(0) + 2 * Results->frameWidth();
    Results->setVisible(rows > 0);
    Count->setVisible(!Count->text().isEmpty());
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    int height = margins.top() + margins.bottom() + Entry->sizeHint().height();
    if (Count->isVisibleTo(this))
        height += layout()->spacing() + Count->sizeHint().height();
    if (rows > 0)
        height += layout()->spacing() + listHeight;
    setGeometry(area.x(), area.y(), area.width(), std::min(height, area.height()));
}

bool FindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &over_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (isVisible())
            FitOver();
        return false;
    }
    if (watched != Entry || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        Dismiss();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QApplication::sendEvent(Results, event);
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

} // namespace tervain
