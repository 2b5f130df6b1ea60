#pragma once

// The find box: a one-line entry over the top of the outline with the
// results beneath it, like an editor's quick-open palette. It only shows
// what the index finds; revealing a result is the window's business.

#include "FindIndex.h"

#include <QFrame>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;

namespace tervain {

class FindResultsModel;
class ResultList;
class SpokenNotice;

class FindBox final : public QFrame {
    Q_OBJECT

public:
    // How long typing pauses before the count is told to screen readers:
    // a moderate typist leaves more than half a second between keys.
    static constexpr int TypingPauseMs = 1000;

    // index gives the index for the current box setting.
    FindBox(QWidget& over, std::function<const FindIndex&()> index, QWidget* parent);
    ~FindBox() override;

    // Shows the box with the last query selected, so typing replaces it.
    void Open();
    // Opens on a query from outside, such as a path that names no member.
    void OpenWith(const QString& query);
    // Searches again, for a change of the box setting.
    void Refresh();

    QLineEdit* Entry = nullptr;
    QLabel* Count = nullptr;
    ResultList* Results = nullptr;

signals:
    // The user chose a result of the index that was current at the time.
    void Chosen(const tervain::FindIndex& index, tervain::NodeNumber node);
    // Closed without a choice.
    void Dismissed();
    // Typing has paused on a query, and screen readers are told its count
    // and the result Enter would open, with its place among the results.
    void CountSettled(const QString& told);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The line above the results: how many, and by which kind of query.
    static QString CountLine(const FindResult& found);
    // The list's one line when nothing is found.
    static QString NothingFound(const QString& searched);

private:
    void Search();
    void TellCount();
    void Choose(int row);
    void Dismiss();
    void FitOver();
    void MeasureAhead();
    bool Owns(const QWidget* widget) const;
    bool MoveInResults(const QKeyEvent& key);
    void TellNothingToChoose();

    QWidget& over_;
    bool dismissing_ = false;
    std::function<const FindIndex&()> index_;
    FindResultsModel* found_ = nullptr;
    QTimer* typingPause_ = nullptr;
    std::unique_ptr<SpokenNotice> notice_;
};

} // namespace tervain
