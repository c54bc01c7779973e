#pragma once
// The editing operations of the undo tests, each with the selection it starts from: the document
// tests undo and redo every one of them, the camera tests follow every one to the camera.

#include "support/editFixtures.h"

#include <functional>
#include <vector>

using setUp = std::function<void(editMap&)>;
using operation = std::function<bool(editMap&)>;

struct operationCase {
    const char* name;
    setUp prepare;
    operation run;
};

const std::vector<operationCase>& undoOperationCases();
