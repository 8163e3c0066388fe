#pragma once

// The platform's language code, read once at start-up: 1 Chinese, 0 English, other codes other languages.
// Screens use it to pick the language folder of pictures and to move captions that differ in width.
class FilePath {
public:
    static int getLanguageType() { return m_languageType; }
    static void setLanguageType(int code) { m_languageType = code; }
    // Points the engine's resource search at the language folder: "CN" for Chinese, "EN" for the others.
    static void initPath();

private:
    static inline int m_languageType = 1;
};
