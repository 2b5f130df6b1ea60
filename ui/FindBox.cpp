#include "FindBox.h"

#include "FindResults.h"
#include "Query.h"
#include "SpokenNotice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tervain {
namespace {

// The outline's text on the outline's white ground, and a light ground
// everywhere else, whatever the desktop's colours: styles draw the frames,
// scroll bars and the clear button from these.
QPalette FixedColours(const QPalette& outline)
{
    const QColor ground = outline.color(QPalette::Base);
    QPalette colours(QColor(240, 240, 240), ground);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Text, outline.color(QPalette::Text));
        colours.setColor(group, QPalette::WindowText, outline.color(QPalette::Text));
        colours.setColor(group, QPalette::Base, ground);
        colours.setColor(group, QPalette::AlternateBase, ground);
        colours.setColor(group, QPalette::Window, ground);
        colours.setColor(group, QPalette::PlaceholderText, QColor(128, 128, 128));
        colours.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // The line saying nothing was found is no result, and looks it.
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
    return colours;
}

// A query as the entry shows it: line breaks and other control characters
// drawn as blanks.
QString AsShown(QString query)
{
    for (QChar& c : query) {
        if ((c.unicode() < 0x20 && c != QChar::Tabulation) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QChar::Space;
    }
    return query;
}

// The outline's own classic scroll bars, drawn with plain fills: the
// desktop style's shaded ones cost a keystroke that fills the list more
// than the list's lines, part of it on helper threads the keystroke waits
// for.
void PlainScrollBars(QAbstractScrollArea& area)
{
    QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
    if (!classic)
        return;
    classic->setParent(&area);
    area.verticalScrollBar()->setStyle(classic);
    area.horizontalScrollBar()->setStyle(classic);
}

} // namespace

FindBox::FindBox(QWidget& over, std::function<const FindIndex&()> index, QWidget* parent)
    : QFrame(parent), over_(over), index_(std::move(index))
{
    setObjectName(QStringLiteral("FindBox"));
    // Unnamed, so that a screen reader entering the box says "Find" once,
    // with the entry.
    setFrameShape(QFrame::Box);
    // The outline's own font and colours, fixed as the outline's are.
    setFont(over.font());
    setPalette(FixedColours(over.palette()));
    setAutoFillBackground(true);

    Entry = new QLineEdit(this);
    Entry->setObjectName(QStringLiteral("FindEntry"));
    Entry->setPlaceholderText(QStringLiteral("Find a member, type, value or path"));
    Entry->setAccessibleName(QStringLiteral("Find"));
    Entry->setClearButtonEnabled(true);
    if (auto* clear = Entry->findChild<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("Clear"));
    Count = new QLabel(this);
    Count->setObjectName(QStringLiteral("FindCount"));
    found_ = new FindResultsModel(this);
    Results = new ResultList(this);
    Results->setObjectName(QStringLiteral("FindResults"));
    Results->setAccessibleName(QStringLiteral("Results"));
    Results->setModel(found_);
    PlainScrollBars(*Results);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Entry);
    layout->addWidget(Count);
    layout->addWidget(Results, 1);

    connect(Entry, &QLineEdit::textChanged, this, &FindBox::Search);
    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(TypingPauseMs);
    connect(Entry, &QLineEdit::textChanged, typingPause_, qOverload<>(&QTimer::start));
    connect(typingPause_, &QTimer::timeout, this, &FindBox::TellCount);
    connect(Results, &QAbstractItemView::clicked, this, [this](const QModelIndex& row) { Choose(row.row()); });
    // Like a quick-open palette, it goes away when the user turns elsewhere,
    // but not into a menu or other popup of its own.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isVisible() && !dismissing_ && now && !Owns(now))
            Dismiss();
    });
    Entry->installEventFilter(this);
    over_.installEventFilter(this);
    notice_ = std::make_unique<SpokenNotice>(*over.window());
    hide();
}

FindBox::~FindBox() = default;

void FindBox::Open()
{
    Search();
    // The entry is read with its count as it gets the focus; a pause still
    // pending from text set before would tell the count a second time.
    typingPause_->stop();
    show();
    raise();
    Entry->setFocus(Qt::ShortcutFocusReason);
    Entry->selectAll();
    MeasureAhead();
}

// A query handed over from outside was never typed, so no pause tells the
// result Enter would open: it follows the count the entry is read with.
void FindBox::OpenWith(const QString& query)
{
    Entry->setText(query);
    Open();
    QTimer::singleShot(TypingPauseMs, this, [this, query] {
        const int first = Results->CurrentRow();
        if (isVisible() && Entry->hasFocus() && Entry->text() == query && Results->IsResult(first))
            notice_->Say(Results->Spoken(first));
    });
}

// Measuring every line of an index takes a few frames' time, better spent
// a little at a time while the user starts to type than in one keystroke.
void FindBox::MeasureAhead()
{
    if (isVisible() && !found_->MeasureLines(index_(), 1000))
        QTimer::singleShot(0, this, &FindBox::MeasureAhead);
}

void FindBox::Refresh()
{
    if (!isVisible())
        return;
    Search();
    MeasureAhead();
}

QString FindBox::CountLine(const FindResult& found)
{
    const auto count = static_cast<qulonglong>(found.Nodes.size());
    switch (found.Kind) {
    case FoundBy::Path:
        return QStringLiteral("%1 found by path").arg(count);
    case FoundBy::LettersInOrder:
        return QStringLiteral("%1 found by letters in order").arg(count);
    case FoundBy::Containing:
        break;
    }
    return QStringLiteral("%1 found").arg(count);
}

QString FindBox::NothingFound(const QString& searched)
{
    if (searched.contains(QLatin1Char('.')))
        return QStringLiteral("No path, member, type or value matches \"%1\"").arg(AsShown(searched));
    return QStringLiteral("No member, type or value contains \"%1\"").arg(AsShown(searched));
}

void FindBox::Search()
{
    const std::string typed = Entry->text().toStdString();
    const QString searched = QString::fromStdString(std::string(TrimmedQuery(typed)));
    const FindIndex& index = index_();
    FindResult found;
    if (searched.isEmpty()) {
        Count->clear();
        found_->ShowNothing();
    } else if (found = index.Search(typed); found.Nodes.empty()) {
        Count->setText(QStringLiteral("Nothing found"));
        found_->ShowMessage(NothingFound(searched));
    } else {
        Count->setText(CountLine(found));
        found_->ShowResults(index, std::move(found.Nodes));
    }
    // Read with the entry, so a screen reader hears it without leaving it.
    // Each change is told to screen readers, so an unchanged count is not.
    if (Entry->accessibleDescription() != Count->text())
        Entry->setAccessibleDescription(Count->text());
    FitOver();
    Results->SetCurrentRow(0);
}

// Said at every key, the count would cut into the echo of the next one, and
// most counts on the way to a word are of no interest. With it comes the
// result Enter would open, which is otherwise heard only after Down and Up.
void FindBox::TellCount()
{
    const QString count = Count->text();
    if (!isVisible() || !Entry->hasFocus() || count.isEmpty())
        return;
    const int first = Results->CurrentRow();
    const QString told = Results->IsResult(first) ? count + QStringLiteral(". ") + Results->Spoken(first) : count;
    emit CountSettled(told);
    notice_->Say(told);
}

void FindBox::Choose(int row)
{
    const std::optional<NodeNumber> node = found_->NodeAt(row);
    if (!node) {
        TellNothingToChoose();
        return;
    }
    hide();
    emit Chosen(*found_->Index(), *node);
}

void FindBox::Dismiss()
{
    // The focus leaves as it leaves a popup: the entry keeps its text
    // selected for next time, and screen readers do not hear it unselected
    // on the way out.
    if (Entry->hasFocus()) {
        dismissing_ = true;
        over_.setFocus(Qt::PopupFocusReason);
        dismissing_ = false;
    }
    hide();
    emit Dismissed();
}

// A popup belongs to the widget it was opened for, though it is a window of
// its own.
bool FindBox::Owns(const QWidget* widget) const
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

// Covers the top of the outline, as high as the results need and no higher:
// every row shows above the sideways scroll bar, unless the outline is too
// low for them all and the list scrolls.
void FindBox::FitOver()
{
    const QRect area = over_.geometry();
    const int rows = Results->model()->rowCount();
    Results->setVisible(rows > 0);
    Count->setVisible(!Count->text().isEmpty());
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    int height = margins.top() + margins.bottom() + Entry->sizeHint().height();
    if (Count->isVisibleTo(this))
        height += layout()->spacing() + Count->sizeHint().height();
    if (rows > 0) {
        const QSize row = Results->sizeHintForIndex(Results->model()->index(0, 0));
        const int frame = 2 * Results->frameWidth();
        const bool sideways = row.width() > area.width() - margins.left() - margins.right() - frame;
        const int bar = sideways ? Results->horizontalScrollBar()->sizeHint().height() : 0;
        height += layout()->spacing() + rows * row.height() + bar + frame;
    }
    setGeometry(area.x(), area.y(), area.width(), std::min(height, area.height()));
}

bool FindBox::MoveInResults(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Up, Down, PageUp and PageDown are the list's, even with nothing in it.
    bool listsKey = true;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    case Qt::Key_Home:
    case Qt::Key_End: {
        // Ctrl+Home and Ctrl+End always choose; Home and End move the
        // entry's cursor first, and choose once it has nowhere to go.
        const int stop = key.key() == Qt::Key_Home ? 0 : static_cast<int>(Entry->text().size());
        if (modifiers != Qt::ControlModifier
            && (modifiers != Qt::NoModifier || Entry->hasSelectedText() || Entry->cursorPosition() != stop))
            return false;
        listsKey = false;
        break;
    }
    default:
        return false;
    }
    const bool moved = Results->Move(key.key());
    // The chosen result is told as a notice, the focus staying in the entry:
    // pointing a reader's focus at a row of the list has it search the list
    // for that row, at a cost that grows with the square of the count. At an
    // end of the list the same result is told again: silence would sound
    // like a lost key.
    if (moved)
        notice_->Say(Results->Spoken(Results->CurrentRow()));
    else if (listsKey)
        TellNothingToChoose();
    return moved || listsKey;
}

// A key that finds no result to go to or open tells why, rather than
// sounding like a lost key.
void FindBox::TellNothingToChoose()
{
    if (!Count->text().isEmpty())
        notice_->Say(Count->text());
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
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        Dismiss();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Choose(Results->CurrentRow());
        return true;
    default:
        return MoveInResults(*key) || QFrame::eventFilter(watched, event);
    }
}

} // namespace tervain
