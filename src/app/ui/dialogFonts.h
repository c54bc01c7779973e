#pragma once
// The editor's title font (bold italic): the heading lines of its dialogs and the captions of
// the Options sheet's groups.

#include <QtGui/QFont>

QFont titleFont();
