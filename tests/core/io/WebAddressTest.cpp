#include "io/WebAddress.h"

#include <gtest/gtest.h>

using namespace folivo;

TEST(WebAddress, ATextWithoutSchemeIsAWebSite)
{
    const struct {
        const char* text;
        const char* address;
        const char* scheme;
    } cases[] = {
        {"www.books.example", "https://www.books.example", "https"},
        {"books.example/shop?id=1", "https://books.example/shop?id=1", "https"},
        {"  www.books.example/\r\n", "https://www.books.example/", "https"},
        {"books.example:8080/x", "https://books.example:8080/x", "https"},
        {"localhost:8080", "https://localhost:8080", "https"},
        {"//books.example/a", "https://books.example/a", "https"},
        {"index.html", "https://index.html", "https"},
        {"http://books.example", "http://books.example", "http"},
        {"HTTPS://Books.Example/A", "HTTPS://Books.Example/A", "https"},
        {"mailto:shop@books.example", "mailto:shop@books.example", "mailto"},
        {"ftp://books.example/pub", "ftp://books.example/pub", "ftp"},
        {"file:///usr/bin/xterm", "file:///usr/bin/xterm", "file"},
        {"svn+ssh://books.example/r", "svn+ssh://books.example/r", "svn+ssh"},
        {"1books.example", "https://1books.example", "https"},
    };
    for (const auto& c : cases) {
        const std::string address = WebAddress(c.text);
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(AddressScheme(address), c.scheme) << c.text;
    }
}

TEST(WebAddress, BlankTextGivesTheFallback)
{
    for (const char* blank : {"", "   ", "\t\n"}) {
        EXPECT_EQ(WebAddress(blank), "") << '"' << blank << '"';
        EXPECT_EQ(WebAddress(blank, "https://tarnel.example/"), "https://tarnel.example/") << '"' << blank << '"';
    }
    EXPECT_EQ(WebAddress("x.example", "https://tarnel.example/"), "https://x.example");
    // AddressScheme adds no default of its own; the https seen above comes from WebAddress.
    EXPECT_EQ(AddressScheme("books.example"), "");
}
