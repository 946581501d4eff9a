// Writes the form's layout table as JSON, for the tests and pages that are not C++.

#include "FormLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8);
}

QString KindName(form::ControlKind kind)
{
    switch (kind) {
    case form::ControlKind::Panel: return QStringLiteral("panel");
    case form::ControlKind::PaintBox: return QStringLiteral("paintBox");
    case form::ControlKind::Label: return QStringLiteral("label");
    case form::ControlKind::Edit: return QStringLiteral("edit");
    case form::ControlKind::UpDown: return QStringLiteral("upDown");
    case form::ControlKind::CheckBox: return QStringLiteral("checkBox");
    case form::ControlKind::Button: return QStringLiteral("button");
    }
    return {};
}

QJsonObject FontJson(const form::PixelFont& font)
{
    return {{"family", Text(font.Family)}, {"pixelHeight", font.PixelHeight}};
}

QJsonObject ControlJson(const form::Control& control)
{
    QJsonObject json{
        {"kind", KindName(control.Kind)},
        {"name", Text(control.Name)},
        {"parent", Text(control.Parent)},
        {"left", control.Bounds.Left},
        {"top", control.Bounds.Top},
        {"width", control.Bounds.Width},
        {"height", control.Bounds.Height},
        {"text", Text(control.Text)},
        {"accessibleName", Text(control.AccessibleName)},
        {"buddy", Text(control.Buddy)},
        {"tabOrder", control.TabOrder},
    };
    if (!control.Font.Family.empty())
        json.insert("font", FontJson(control.Font));
    if (control.Range)
        json.insert("range", QJsonObject{{"min", control.Range->Min}, {"max", control.Range->Max}, {"start", control.Range->Start}});
    return json;
}

QJsonObject FormJson()
{
    QJsonArray controls;
    for (const form::Control& control : form::Controls())
        controls.append(ControlJson(control));
    return {
        {"window", QJsonObject{{"caption", Text(form::Window.Caption)},
                               {"clientWidth", form::Window.ClientWidth},
                               {"clientHeight", form::Window.ClientHeight},
                               {"color", static_cast<int>(form::Window.Color)},
                               {"font", FontJson(form::Window.Font)}}},
        {"panelColor", static_cast<int>(form::PanelColor)},
        {"timerIntervalMs", form::TimerIntervalMs},
        {"stoppedCaption", Text(form::StoppedCaption)},
        {"runningCaption", Text(form::RunningCaption)},
        {"upButtonName", Text(form::UpButtonName)},
        {"downButtonName", Text(form::DownButtonName)},
        {"controls", controls},
    };
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: form-table FILE.json\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(FormJson()).toJson()) < 0 || !file.flush()) {
        std::fprintf(stderr, "form-table: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
