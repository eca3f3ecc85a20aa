#pragma once

// The settings groups of the configuration model as its listeners see them. A response of the module, a
// choice on a page or a reset changes one or more groups; the model names the group it changed, and every
// page redraws the controls it shows of that group. A page never asks which response arrived.

#include <cstdint>

namespace qrl {

enum class SettingsGroup : std::uint8_t
{
    Users,       // the five users, their notification words and custom event SMS, the access PIN
    Reporting,   // reporting channels, keys, heartbeat, kiss-off time, USB password, recall patrol
    ControlWord, // `QRL2CR`, whose bits several pages show
    PanelLink,   // panel PC password, serial settings
    ModuleState, // model, module type, the panel mode of "Auto"
    Inputs,
    Outputs,   // the outputs and the output control numbers
    GsmModem,  // SIM type and PIN, APN, control word 2, modem information
    Operators, // the operator list and its manual choice
    Names,     // names, used masks, additional phrases, owner name
    ZoneVoice, // zone voice slots, the voice phrase list, the module's voice language
    Cloud,
    Remote,
};
inline constexpr int kSettingsGroupCount = 13;

struct UsersGroup;
struct ReportingGroup;
struct Qrl2cr;
struct PanelLinkGroup;
struct ModuleState;
struct InputsGroup;
struct OutputsGroup;
struct GsmModemGroup;
struct NamesGroup;
struct ZoneVoiceGroup;
struct CloudGroup;
struct RemoteServerGroup;

// The group a model struct belongs to, so that a control bound to one of its fields knows what to announce.
constexpr SettingsGroup GroupOf(const UsersGroup&)
{
    return SettingsGroup::Users;
}
constexpr SettingsGroup GroupOf(const ReportingGroup&)
{
    return SettingsGroup::Reporting;
}
constexpr SettingsGroup GroupOf(const Qrl2cr&)
{
    return SettingsGroup::ControlWord;
}
constexpr SettingsGroup GroupOf(const PanelLinkGroup&)
{
    return SettingsGroup::PanelLink;
}
constexpr SettingsGroup GroupOf(const ModuleState&)
{
    return SettingsGroup::ModuleState;
}
constexpr SettingsGroup GroupOf(const InputsGroup&)
{
    return SettingsGroup::Inputs;
}
constexpr SettingsGroup GroupOf(const OutputsGroup&)
{
    return SettingsGroup::Outputs;
}
constexpr SettingsGroup GroupOf(const GsmModemGroup&)
{
    return SettingsGroup::GsmModem;
}
constexpr SettingsGroup GroupOf(const NamesGroup&)
{
    return SettingsGroup::Names;
}
constexpr SettingsGroup GroupOf(const ZoneVoiceGroup&)
{
    return SettingsGroup::ZoneVoice;
}
constexpr SettingsGroup GroupOf(const CloudGroup&)
{
    return SettingsGroup::Cloud;
}
constexpr SettingsGroup GroupOf(const RemoteServerGroup&)
{
    return SettingsGroup::Remote;
}

} // namespace qrl
