// The word an empty list shows, and that it goes once the list has rows.
#include "ui/EmptyViewNote.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>

namespace {

// Grabbing renders the list as it paints, so comparing images compares everything drawn, including
// the note.
QImage Picture(QListWidget& list) {
    return list.grab().toImage();
}

// Both lists have the same size, so their pictures can be compared; the plain list without a note
// serves as the baseline.
TEST(EmptyViewNote, AnEmptyListShowsItsWordAndAListWithRowsDoesNot) {
    QListWidget plain;
    QListWidget noted;
    for (QListWidget* list : {&plain, &noted}) {
        list->resize(240, 120);
    }
    SetEmptyViewNote(noted, QStringLiteral("No feeds yet: right-click here and choose Add Provider."));
    EXPECT_EQ(EmptyViewNote(noted),
              QStringLiteral("No feeds yet: right-click here and choose Add Provider."));
    EXPECT_NE(Picture(noted), Picture(plain)) << "the word is drawn";

    for (QListWidget* list : {&plain, &noted}) {
        list->addItem(QStringLiteral("Markets"));
    }
    EXPECT_EQ(Picture(noted), Picture(plain)) << "a list with rows shows only its rows";

    // After the rows are cleared, an empty note must leave the noted list painting exactly like
    // the plain one.
    noted.clear();
    SetEmptyViewNote(noted, QString());
    plain.clear();
    EXPECT_EQ(Picture(noted), Picture(plain)) << "an empty word removes it";
}

}  // namespace
