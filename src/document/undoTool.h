#pragma once
// The document's undo store. Its steps arrive with the editing operations; the document already
// owns one so that every document has its store from creation on.

class undoTool {
  public:
    undoTool() = default;
    undoTool(const undoTool&) = delete;
    undoTool& operator=(const undoTool&) = delete;
};
