#pragma once

// The web links the menus and their pages open.
class CWebLinks {
public:
    // With a URL: keeps it to open at quit. With none: opens the kept URL with the shell, once.
    virtual void OpenWebLink(const char16_t* url) = 0;

protected:
    ~CWebLinks() = default;
};
