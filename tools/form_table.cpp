// Writes what the readers that are not C++ take from the form's table, on standard output: the
// table as JSON, for the tests; with --page-facts, the facts the files around the page take; with
// --style-sheet, the style sheet's rules for the form. Free of any toolkit, so that the web build
// runs it too, under node.
//
//   form-table [--page-facts | --style-sheet]

#include "form/TableWriter.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Each object or array is put into its parent once it is complete: a parent that grows may move
// its members.
class JsonTableWriter final : public form::TableWriter {
public:
    using Json = nlohmann::ordered_json;

    const Json& Written() const { return m_open.front().Value; }

    void Text(std::string_view key, std::string_view utf8) override { Put(key, std::string(utf8)); }
    void Number(std::string_view key, int value) override { Put(key, value); }
    void BeginObject(std::string_view key) override { m_open.push_back({std::string(key), Json::object()}); }
    void EndObject() override { Close(); }
    void BeginArray(std::string_view key) override { m_open.push_back({std::string(key), Json::array()}); }
    void EndArray() override { Close(); }

private:
    struct Open {
        std::string Key;
        Json Value;
    };

    void Put(std::string_view key, Json value)
    {
        Json& parent = m_open.back().Value;
        if (parent.is_array())
            parent.push_back(std::move(value));
        else
            parent[std::string(key)] = std::move(value);
    }

    void Close()
    {
        Open done = std::move(m_open.back());
        m_open.pop_back();
        Put(done.Key, std::move(done.Value));
    }

    std::vector<Open> m_open{{{}, Json::object()}};
};

// The tools' one line for a failure, and their exit code 2.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "form-table: %s\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view choice = argc == 2 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && choice != "--page-facts" && choice != "--style-sheet"))
        return Fail("usage: form-table [--page-facts | --style-sheet]");
    if (choice == "--page-facts") {
        form::WritePageFacts(std::cout);
    } else if (choice == "--style-sheet") {
        form::WriteStyleSheet(std::cout);
    } else {
        JsonTableWriter writer;
        form::WriteTable(writer);
        std::cout << writer.Written().dump(2) << '\n';
    }
    // Everything printed must have arrived: a full disk or a closed pipe is a failure.
    if (!std::cout.flush() || std::ferror(stdout))
        return Fail(std::string("cannot write standard output: ") + std::strerror(errno));
    return 0;
}
