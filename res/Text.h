#pragma once

// One interface text: its Chinese source and the place of its English in the translation the
// interface language loads. It converts to the wording of the current interface language; the
// storage stays valid for the life of the process, so a pointer or view taken from it never
// dangles (it keeps the language it was taken in).
namespace texts {

class Text {
public:
    // A text of no translation (a literal in a table): always the same.
    constexpr Text(const char16_t* source) : m_source(source), m_index(-1) {}
    constexpr Text(const char16_t* source, int index) : m_source(source), m_index(index) {}

    // Any thread.
    operator const char16_t*() const { return Get(); }
    const char16_t* Get() const;
    constexpr const char16_t* Source() const { return m_source; }
    constexpr int Index() const { return m_index; }

private:
    const char16_t* m_source;
    int m_index;
};

// The translatable texts in file order: a text's index is its place here.
struct TextEntry {
    const char* name;
    const char16_t* source;
};
extern const TextEntry kTextEntries[];
extern const int kTextEntryCount;

// The text whose Chinese source is at `source` (a table's Text::Source()) in the current
// language; any other pointer comes back as it is. Any thread.
const char16_t* InLanguage(const char16_t* source);

} // namespace texts
