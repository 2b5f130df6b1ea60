#pragma once

// What the find box tests share: calling the box up and typing into it, and
// reading its result list as the user sees it.

#include "FindBox.h"
#include "FindResults.h"
#include "FormTest.h"

#include <QLineEdit>
#include <QTest>

class FindTest : public FormTest {
protected:
    void Find(const QString& query)
    {
        QTest::keySequence(form->TypeTree, QKeySequence::Find);
        QVERIFY(form->Finder && form->Finder->isVisible());
        QTest::keyClicks(form->Finder->Entry, query);
    }

    tervain::ResultList* Results() const { return form->Finder->Results; }
    int Rows() const { return Results()->model()->rowCount(); }
    QString Line(int row) const { return Results()->model()->index(row, 0).data().toString(); }
    QString CurrentLine() const { return Line(Results()->CurrentRow()); }
    QRect RowRect(int row) const { return Results()->visualRect(Results()->model()->index(row, 0)); }
};
