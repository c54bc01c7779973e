#pragma once
// The questions and messages the core puts to the user. The editor answers them with message
// boxes, cindral-tool on the console, and the tests from a script.

#include <string>
#include <string_view>

enum class promptButtons { ok, yesNo, yesNoCancel };
enum class promptIcon { none, information, warning, stop, question };
enum class promptAnswer { ok, yes, no, cancel };

class userPrompts {
  public:
    virtual ~userPrompts() = default;

    // A modal message box with a fixed caption.
    virtual promptAnswer messageBox(std::string_view caption, std::string_view text,
                                    promptButtons buttons, promptIcon icon) = 0;

    // Ends the process at once with the given text and exit code. The console and the editor
    // really end; the test fake records the request and returns, so callers must cope with
    // the call returning.
    virtual void terminate(std::string_view text, int exitCode) = 0;

    // A short beep before the assertion box; silent where there is none.
    virtual void beep() {}
};

// The prompts the core uses; a console implementation until the application installs its own.
userPrompts& prompts();

// Installs `p` as the process-wide prompts for the lifetime of this object, then restores the
// previous ones (the editor installs its dialogs, a test its script).
class scopedPrompts {
  public:
    explicit scopedPrompts(userPrompts& p);
    ~scopedPrompts();
    scopedPrompts(const scopedPrompts&) = delete;
    scopedPrompts& operator=(const scopedPrompts&) = delete;

  private:
    userPrompts* previous;
};

// Installs `p` as the prompts of the calling thread alone for the lifetime of this object, ahead
// of the process-wide ones (brush building on a worker thread collects its messages this way).
class scopedThreadPrompts {
  public:
    explicit scopedThreadPrompts(userPrompts& p);
    ~scopedThreadPrompts();
    scopedThreadPrompts(const scopedThreadPrompts&) = delete;
    scopedThreadPrompts& operator=(const scopedThreadPrompts&) = delete;

  private:
    userPrompts* previous;
};

// The assertion box: an impossibility was met. Yes ends the editor ("Fatal Exit!"), No goes on.
void assertionBox(const char* file, unsigned line, const char* condition);

// Checks an internal-consistency condition through the assertion box; evaluates to the condition,
// so a caller can still avoid the bad path after the user chooses to go on.
#define CINDRAL_ASSERT(cond) ((cond) ? true : (assertionBox(__FILE__, __LINE__, #cond), false))
// The same with the condition worded for the box (the texts users report back to us).
#define CINDRAL_ASSERT_TEXT(cond, text)                                                            \
    ((cond) ? true : (assertionBox(__FILE__, __LINE__, text), false))

// The geometry code's error box: caption "Error! Quit?"; Yes ends the process with exit code -1.
void errorQuit(std::string_view text);

// A problem in a file being read: caption "Parsing Error", OK only; reading goes on.
void parseError(std::string_view text);

// Formats like printf into a std::string (the messages keep their printf-style templates).
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
