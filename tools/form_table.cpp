// Writes what the readers that are not C++ take from the form's table, to FILE or standard output
// ("-", the default): the table as JSON, for the tests; with --page-facts, the facts the files
// around the page take; with --style-sheet, the style sheet's rules for the form. Free of any
// toolkit, so that the web build runs it too, under node.
//
//   form-table [--page-facts | --style-sheet] [FILE]

#include "form/TableWriter.h"
#include "tools/Outputs.h"
#include "tools/RunTool.h"

#include <nlohmann/json.hpp>

#include <sstream>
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

int Run(const std::vector<std::string>& arguments)
{
    auto argument = arguments.begin();
    std::string_view choice;
    if (argument != arguments.end() && (*argument == "--page-facts" || *argument == "--style-sheet"))
        choice = *argument++;
    std::string_view file = tool::StandardOutput;
    if (argument != arguments.end())
        file = *argument++;
    // A mistyped choice is no file name: it would be written and the choice lost.
    if (argument != arguments.end() || (file.starts_with('-') && file != tool::StandardOutput))
        throw tool::Failure{"usage: form-table [--page-facts | --style-sheet] [FILE]"};

    std::ostringstream text;
    if (choice == "--page-facts") {
        form::WritePageFacts(text);
    } else if (choice == "--style-sheet") {
        form::WriteStyleSheet(text);
    } else {
        JsonTableWriter writer;
        form::WriteTable(writer);
        text << writer.Written().dump(2) << '\n';
    }
    const std::string written = std::move(text).str();
    tool::Outputs outputs;
    outputs.Open({}, file).Write(written.data(), written.size());
    outputs.Commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return tool::RunTool(argc, argv, Run);
}
