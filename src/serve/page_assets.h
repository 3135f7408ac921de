#pragma once
// The served page's files, compiled into the program (page/index.html, page.css, page.js): the
// server reads nothing from the file system for them.

#include <span>
#include <string_view>

namespace astable {

struct PageAsset {
    std::string_view path;  // "/", "/page.css", "/page.js"
    std::string_view contentType;
    std::string_view body;
};

std::span<const PageAsset> pageAssets();

}  // namespace astable
