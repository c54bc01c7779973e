/*
 * One process-wide set of export names behind one mutex records which maps are being compiled:
 * taking a claim inserts a name, releasing it erases the name, and a move hands the duty to erase
 * to the new owner.
 */
#include "compile/compileClaim.h"

#include <mutex>
#include <set>
#include <utility>

namespace {

std::mutex& claimLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::string>& claimedFiles() {
    static std::set<std::string> files;
    return files;
}

} // namespace

compileClaim::compileClaim(compileClaim&& other) noexcept : file(std::exchange(other.file, {})) {}

compileClaim& compileClaim::operator=(compileClaim&& other) noexcept {
    if (this != &other) {
        release();
        file = std::exchange(other.file, {});
    }
    return *this;
}

compileClaim compileClaim::take(const std::string& exportFile) {
    compileClaim claim;
    const std::lock_guard guard(claimLock());
    // The insert tests and takes in one step under the lock; a duplicate or empty name returns a
    // claim that holds nothing.
    if (!exportFile.empty() && claimedFiles().insert(exportFile).second)
        claim.file = exportFile;
    return claim;
}

bool compileClaim::isTaken(const std::string& exportFile) {
    const std::lock_guard guard(claimLock());
    return claimedFiles().count(exportFile) != 0;
}

void compileClaim::release() {
    if (file.empty())
        return;
    const std::lock_guard guard(claimLock());
    claimedFiles().erase(file);
    file.clear();
}
