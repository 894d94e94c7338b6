// The disc file a loader is reading, for the fatal assertion path: while a scope lives, a fatal
// assertion first prints "Damaged data file: <name>\n". The loaders of disc files whose damage stops
// the console hold one over their reading, so the stop names the file. Scopes nest; the innermost names
// the file.
#pragma once

class QorDataFileScope {
public:
    explicit QorDataFileScope(const char* name);
    ~QorDataFileScope();
    QorDataFileScope(const QorDataFileScope&) = delete;
    QorDataFileScope& operator=(const QorDataFileScope&) = delete;

    // The innermost file being read, or null.
    static const char* Current();
    // No file is being read: for a program that jumps out of a load stopped by a fatal assertion (the fuzz
    // targets), which leaves its scopes without their ends.
    static void Reset();

private:
    const char* m_Outer;
};
