# Writes OUTPUT, a C++ source that defines pageAssets() over the page's files as raw strings:
# cmake -DPAGE_DIR=... -DOUTPUT=... -P embed_page.cmake
set(source "// Made by embed_page.cmake from the files of page/: edit those.\n")
string(APPEND source "#include \"serve/page_assets.h\"\n\nnamespace astable {\n\n")
string(APPEND source "std::span<const PageAsset> pageAssets() {\n")
string(APPEND source "    static const PageAsset assets[] = {\n")
foreach(entry "/|index.html|text/html\; charset=utf-8"
    "/page.css|page.css|text/css\; charset=utf-8"
    "/page.js|page.js|text/javascript\; charset=utf-8")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 path)
  list(GET fields 1 file)
  list(GET fields 2 type)
  file(READ ${PAGE_DIR}/${file} text)
  string(FIND "${text}" ")astable_page\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the raw string's end marker")
  endif()
  string(APPEND source "        {\"${path}\", \"${type}\", R\"astable_page(${text})astable_page\"},\n")
endforeach()
string(APPEND source "    };\n    return assets;\n}\n\n}  // namespace astable\n")
file(WRITE ${OUTPUT}.new "${source}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
