#pragma once

// What the window tells screen readers in its notices while one of these
// lives, screen reader or not.

#include "SpokenNotice.h"

#include <QStringList>

class HeardNotices {
public:
    HeardNotices()
    {
        tervain::SpokenNotice::Overhear([this](const QString& text) { heard_.append(text); });
    }
    ~HeardNotices() { tervain::SpokenNotice::Overhear(nullptr); }
    HeardNotices(const HeardNotices&) = delete;
    HeardNotices& operator=(const HeardNotices&) = delete;

    QStringList Texts() const { return heard_; }

private:
    QStringList heard_;
};
