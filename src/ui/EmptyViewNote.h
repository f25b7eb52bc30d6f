#pragma once

#include <QAbstractItemView>
#include <QString>

// A word drawn over a list while it has no rows: what is missing and how to
// fill it, so an empty list never looks like a broken one. An empty text
// removes the word. GUI thread only.
void SetEmptyViewNote(QAbstractItemView& view, const QString& text);
// The word the list shows while it is empty; empty when it has none.
QString EmptyViewNote(const QAbstractItemView& view);
