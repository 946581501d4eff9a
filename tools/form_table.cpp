// Writes the form's layout table as JSON, for the tests and pages that are not C++.

#include "form/TableWriter.h"
#include "tools/Outputs.h"
#include "tools/RunTool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <variant>
#include <vector>

namespace {

// Qt's JSON values are copied in, not referred to, so each object or array is put into its
// parent once it is complete.
class JsonTableWriter final : public form::TableWriter {
public:
    QJsonObject Written() const { return std::get<QJsonObject>(m_open.front().Value); }

    void Text(std::string_view key, std::string_view utf8) override { Put(key, QString::fromUtf8(utf8)); }
    void Number(std::string_view key, int value) override { Put(key, value); }
    void BeginObject(std::string_view key) override { m_open.push_back({key, QJsonObject()}); }
    void EndObject() override { Close(); }
    void BeginArray(std::string_view key) override { m_open.push_back({key, QJsonArray()}); }
    void EndArray() override { Close(); }

private:
    struct Open {
        std::string_view Key;
        std::variant<QJsonObject, QJsonArray> Value;
    };

    void Put(std::string_view key, const QJsonValue& value)
    {
        if (auto* array = std::get_if<QJsonArray>(&m_open.back().Value))
            array->append(value);
        else
            std::get<QJsonObject>(m_open.back().Value).insert(QString::fromUtf8(key), value);
    }

    void Close()
    {
        const Open done = m_open.back();
        m_open.pop_back();
        std::visit([this, &done](const auto& value) { Put(done.Key, value); }, done.Value);
    }

    std::vector<Open> m_open{{{}, QJsonObject()}};
};

int Run(const QStringList& arguments)
{
    if (arguments.size() != 2)
        throw tool::Failure{QStringLiteral("usage: form-table FILE.json")};
    JsonTableWriter writer;
    form::WriteTable(writer);
    const QByteArray json = QJsonDocument(writer.Written()).toJson();
    tool::Outputs outputs;
    outputs.Open({}, arguments[1]).Write(json.constData(), static_cast<std::size_t>(json.size()));
    outputs.Commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return tool::RunTool(argc, argv, Run);
}
