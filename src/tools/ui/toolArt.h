#pragma once
// The tools' pictures (the tray, the tool selector, the primitive popup) and their pointer
// shapes: our own drawings, made when first asked for, so no artwork file has to ship. The
// arrows and the sizing pointers are the system's own.

#include "tools/toolHost.h"

#include <QtGui/QCursor>
#include <QtGui/QPixmap>

// The 16 x 16 picture of a tool by its resource number (toolPicture); a null pixmap for none.
QPixmap toolPicturePixmap(int resource);
QCursor toolCursorShape(toolCursor shape);
