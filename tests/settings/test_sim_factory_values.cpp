// The simulator's factory values must be values a real module could hold: each is accepted by the
// processor that reads it.

#include "settings/zone_voice.h"
#include "sim/settings_store.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

TEST(SimulatorFactoryValues, VoiceLanguageNameIsAccepted)
{
    const sim::SettingsStore store("QRL0G_(V) v1.05.a");
    const tduomenys answer = store.Answer(sim::SettingKey{0xA0, 0, 0});
    ASSERT_FALSE(answer.empty());
    ZoneVoiceGroup group;
    ProcessVoiceLanguageName(group, answer);
    EXPECT_EQ(group.voiceLanguageName, "English");
}

} // namespace
} // namespace qrl
