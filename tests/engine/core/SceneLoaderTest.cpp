// Scene files: what they set, and faults that name the file, the object and the field
// while the running scene stays as it was.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace ash::test {
namespace {

// Loads scenes from JSON text into a world and looks at the objects or at the error. The first
// test reads back what one scene set. The fault suite runs one body over a table of broken scenes:
// each is loaded over a running scene, has to name the file and the place of the fault, and must
// leave the old scene going on as before. The last test goes through LoadScene and Step, where the
// failure shows in the log and in LastLoadError.
TEST(SceneLoader, SetsObjectsTransformsFieldsAndReferences) {
  auto world = MakeWorld(R"({"layers":{"Player":8},"objects":[
    {"name":"P","tag":"Player","layer":"Player","position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2],
     "components":[{"type":"Spy","fields":{"label":"P","speed":2.5,"count":7,"target":"/P/C","others":["/Q#Spy",null]}}],
     "children":[{"name":"C","position":[0,0,1]}]},
    {"name":"Q","components":[{"type":"Spy","fields":{"label":"Q"}}]}]})");
  GameObject* p = world->FindByPath("/P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag(), "Player");
  EXPECT_EQ(world->NameToLayer("Player"), 8);
  EXPECT_EQ(p->layer(), 8);
  // Player is layer 8 and gives bit 256, Default is layer 0 and gives bit 1, together 257.
  EXPECT_EQ(world->GetMask({"Player", "Default"}).value, (1u << 8) | 1u);
  Vec3 c = world->FindByPath("/P/C")->transform().position();
  EXPECT_NEAR(c.x, 3, 1e-5);  // (0,0,1) scaled by 2, turned 90 degrees to +x, moved by (1,2,3)
  EXPECT_NEAR(c.y, 2, 1e-5);
  EXPECT_NEAR(c.z, 3, 1e-5);
  Spy& spy = SpyOn(*world, "/P");
  EXPECT_EQ(spy.speed, 2.5f);
  EXPECT_EQ(spy.count, 7);
  EXPECT_EQ(spy.target.Get(), world->FindByPath("/P/C"));
  ASSERT_EQ(spy.others.size(), 2u);
  // Q comes after P in the file, so a reference to it can be resolved only once the later objects
  // exist.
  EXPECT_EQ(spy.others[0].Get(), &SpyOn(*world, "/Q"));
  // A null entry keeps its place in the list as an empty reference, which is why the size is 2.
  EXPECT_FALSE(spy.others[1]);
}

// The struct holds bare pointers, so texts built at run time must outlive the suite. The first
// member also becomes the test's name and has to stay unique after the conversion at the end of
// the table.
struct FaultCase {
  const char* what;
  const char* scene;
  std::vector<const char*> mentions;  // every one must be in the message
};

class SceneFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SceneFaults, NameFileObjectAndFieldAndKeepTheRunningScene) {
  const FaultCase& c = GetParam();
  auto world =
      MakeWorld(R"({"objects":[{"name":"Old","components":[{"type":"Spy","fields":{"label":"Old"}}]}]})");
  // Drops the lines that the old scene wrote while starting, so the counts below show only calls
  // made since the faulty load.
  Journal::Clear();
  std::string error;
  LogCapture log;
  // The text is handed over directly, together with the file name that the message has to quote.
  ash::Result<> loaded = world->LoadSceneFromJson(c.scene, "scenes/Bad.json");
  error = loaded.error();
  EXPECT_FALSE(loaded);
  for (const char* m : c.mentions)
    EXPECT_NE(error.find(m), std::string::npos) << "\"" << m << "\" not in: " << error;
  EXPECT_NE(error.find("scenes/Bad.json"), std::string::npos) << error;
  EXPECT_LT(error.size(), 400u) << "a message quotes no whole value";
  EXPECT_EQ(world->LastLoadError(), error);

  // Nothing of the faulty scene ran; the old one goes on.
  EXPECT_EQ(Journal::Count("Start"), 0u);
  EXPECT_EQ(Journal::Count("OnEnable"), 0u);
  EXPECT_NE(world->Find("Old"), nullptr);
  EXPECT_EQ(world->Find("New"), nullptr);
  EXPECT_EQ(world->Roots().size(), 1u);
  world->Step(0.25f);
  // One line is the whole journal: the old object is updated once, and it was not started or
  // enabled a second time.
  EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"Update Old"}));
}

// Objects nested 20,000 deep, which overflowed the stack of the recursive loader.
const char* DeepChildren() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid
  // for the test table.
  static const std::string text = [] {
    std::string s = R"({"objects":[)";
    // Each turn opens an object and its children array, and the second loop closes as many pairs.
    // The text is therefore valid JSON and only its depth is at fault.
    for (int i = 0; i < 20000; ++i) s += R"({"name":"N","children":[)";
    for (int i = 0; i < 20000; ++i) s += "]}";
    return s + "]}";
  }();
  return text.c_str();
}

// A message quotes the start of an untrusted string, not all of it.
const char* HugeTypeName() {
  static const std::string text =
      R"({"objects":[{"name":"X","components":[{"type":")" + std::string(1 << 20, 'T') + R"("}]}]})";
  return text.c_str();
}

// A valid object "New" with a Spy comes first in most cases, so a fault found late
// must also undo what was already built.
#define NEW_OBJECT R"({"name":"New","components":[{"type":"Spy","fields":{"label":"New"}}]})"

// Adjacent string literals join, so NEW_OBJECT lands inside the objects array. Misspelt keys such
// as sped, actve and renderr are deliberate: they must be reported, not ignored. The number cases
// fail at different stages: 1e39 fits a double but not a float, so the message can name object and
// field, while 1e400 does not even fit a double and is refused as bad JSON. An object without a
// name appears as ? in its path.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFaults,
    ::testing::Values(
        FaultCase{"bad JSON", R"({"objects":[{"name":"New"})", {"bad JSON"}},
        FaultCase{"unknown type",
                  R"({"objects":[)" NEW_OBJECT R"(,{"name":"X","components":[{"type":"Nope"}]}]})",
                  {"/X", "Nope", "unknown component type"}},
        FaultCase{"unknown field",
                  R"({"objects":[)" NEW_OBJECT
                  R"(,{"name":"X","components":[{"type":"Spy","fields":{"sped":1}}]}]})",
                  {"/X", "Spy.sped", "unknown field"}},
        FaultCase{"wrong value type",
                  R"({"objects":[)" NEW_OBJECT
                  R"(,{"name":"X","components":[{"type":"Spy","fields":{"speed":"fast"}}]}]})",
                  {"/X", "Spy.speed", "expected a number, got a string"}},
        FaultCase{"integer field given a fraction",
                  R"({"objects":[{"name":"X","components":[{"type":"Spy","fields":{"count":1.5}}]}]})",
                  {"/X", "Spy.count", "expected an integer"}},
        FaultCase{
            "reference naming nothing",
            R"({"objects":[)" NEW_OBJECT
            R"(,{"name":"X","children":[{"name":"Y","components":[{"type":"Spy","fields":{"target":"/Ghost"}}]}]}]})",
            {"/X/Y", "Spy.target", "/Ghost", "names no object"}},
        FaultCase{
            "reference to an object without that component",
            R"({"objects":[)" NEW_OBJECT
            R"(,{"name":"Plain"},{"name":"X","components":[{"type":"Spy","fields":{"others":["/Plain"]}}]}]})",
            {"/X", "Spy.others", "/Plain", "no component"}},
        FaultCase{"reference list element of the wrong type",
                  R"({"objects":[{"name":"X","components":[{"type":"Spy","fields":{"others":[3]}}]}]})",
                  {"/X", "Spy.others", "element 0"}},
        FaultCase{"unknown object key",
                  R"({"objects":[)" NEW_OBJECT R"(,{"name":"X","actve":false}]})",
                  {"/X", "actve", "unknown object key"}},
        FaultCase{"wrong type of a transform",
                  R"({"objects":[{"name":"X","position":[1,2]}]})",
                  {"/X", "position", "3 numbers"}},
        FaultCase{"unknown layer",
                  R"({"objects":[{"name":"X","layer":"Nowhere"}]})",
                  {"/X", "layer", "unknown layer"}},
        FaultCase{"object without a name",
                  R"({"objects":[{"name":"P","children":[{"tag":"x"}]}]})",
                  {"/P/?", "name"}},
        FaultCase{"unknown section", R"({"objects":[], "renderr":{}})", {"renderr", "unknown scene section"}},
        // 1e39 is infinity as a float, and -1e308 made the bake rasterise wild memory.
        FaultCase{"a number beyond range in a field",
                  R"({"objects":[)" NEW_OBJECT
                  R"(,{"name":"X","components":[{"type":"Spy","fields":{"speed":1e39}}]}]})",
                  {"/X", "Spy.speed", "out of range"}},
        FaultCase{"a position far beyond range",
                  R"({"objects":[)" NEW_OBJECT R"(,{"name":"X","position":[0,0,-1e308]}]})",
                  {"/X", "position", "out of range"}},
        FaultCase{"a rotation beyond range",
                  R"({"objects":[{"name":"X","rotation":[1e39,0,0]}]})",
                  {"/X", "rotation", "out of range"}},
        FaultCase{"children nested beyond the limit", DeepChildren(), {"nested deeper than 64 levels"}},
        FaultCase{"a number beyond double range",
                  R"({"objects":[{"name":"X","position":[0,0,1e400]}]})",
                  {"bad JSON: a number beyond the range"}},
        FaultCase{"a huge name in a message", HugeTypeName(), {"unknown component type", "characters)"}},
        FaultCase{"a system refusing the scene",
                  R"({"objects":[)" NEW_OBJECT R"(,{"name":"Refused"}]})",
                  {"RefusingSystem refuses the object \"Refused\""}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
      // Test names cannot hold spaces or punctuation, so "bad JSON" becomes bad_JSON. The cast
      // matters because isalnum is undefined for negative char values.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(SceneLoader, AFailedDeferredLoadIsLoggedAndKeepsTheScene) {
  auto world = MakeSpyWorld();
  LogCapture log;
  world->LoadScene("DoesNotExist");
  // LoadScene returns no result to check here; the missing file is reported by the time this step
  // is done, and object A must still be there.
  world->Step(0.25f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/DoesNotExist.json"));
  EXPECT_NE(world->FindByPath("/A"), nullptr);
  EXPECT_FALSE(world->LastLoadError().empty());
}

}  // namespace
}  // namespace ash::test
