/*
 * Tests the record store of RoleManager: one file that maps a model id to its look, with the
 * look's pictures as separate files beside it. Adding a picture saves the image, updates the look,
 * writes the record, and only then deletes pictures that dropped out, so a failure on the way
 * leaves the old files in place. The fixture reads, writes and damages the record file directly,
 * behind the store's back. The manual clock makes the time-based file names predictable.
 */
#include "DataTestUtil.h"

#include "data/RoleManager.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "support/EngineTest.h"

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class RoleManagerTest : public enginetest::EngineTest {
protected:
    std::string writable() { return FileUtils::getInstance()->getWritablePath(); }
    std::string recordPath() { return writable() + "ModelInfoFile.txt"; }
    ValueMap readRecords() { return FileUtils::getInstance()->getValueMapFromFile(recordPath()); }
    void writeRecords(const ValueMap& records) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(records, recordPath()));
    }
    void selectModel(const std::string& id) {
        engine::UserDefault::getInstance()->setStringForKey("selected_model_id", id);
    }
    // Builds a record with the keys and value types that the store writes, so tests can compare
    // whole records. The cake list is always empty here.
    static ValueMap record(const std::string& makeup, ValueVector nails, ValueMap dress,
                           const std::string& cloth) {
        return ValueMap{{"makeup_pic", Value(makeup)},
                        {"nail_pic", Value(std::move(nails))},
                        {"cake_pic", Value(ValueVector{})},
                        {"dress_data", Value(std::move(dress))},
                        {"dress_cloth_type", Value(cloth)}};
    }
    engine::Image* picture() {
        auto* image = new engine::Image();
        // 4 x 4 pixels of 4 bytes each, all zero; the content does not matter, only that the
        // picture can be saved.
        unsigned char rgba[4 * 4 * 4] = {};
        image->initWithRawData(rgba, sizeof(rgba), 4, 4);
        // The autorelease pool takes over the reference from new, so callers pass the picture on
        // without releasing it.
        image->autorelease();
        return image;
    }
    // Each picture is named after the current milliseconds.
    void nextMillisecond() { engine::Clock::getInstance()->advance(0.001); }
    std::string nailName(long long ms) { return "1_nailPic_" + std::to_string(ms) + ".png"; }
    long long now() { return engine::Clock::getInstance()->nowMillis(); }
    // Adds count nail pictures a millisecond apart; returns their names.
    std::vector<std::string> addNails(RoleManager& store, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            // Without this step, pictures added in a row would get the same name and one would
            // overwrite the other.
            nextMillisecond();
            // The manual clock stands still during the call below, so the name worked out here is
            // the one the store will use.
            names.push_back(nailName(now()));
            EXPECT_TRUE(store.addNailPicture(picture()));
        }
        return names;
    }
};

TEST_F(RoleManagerTest, FirstSaveWritesAnEmptyRecordOfAllFiveKeys) {
    RoleManager store;
    EXPECT_EQ(store.getLatestModel(), 1);
    EXPECT_EQ(store.getLatestModelName(), "emma");
    ASSERT_TRUE(store.saveModelsData());
    ValueMap records = readRecords();
    ASSERT_EQ(records.size(), 1u);
    // An empty look is written with its keys present and empty, not left out.
    EXPECT_EQ(records["1"], Value(record("", {}, {}, "")));
}

TEST_F(RoleManagerTest, LookRoundTripsAndOtherModelsAreKept) {
    ValueMap one = record("make_render_5_1.png", {Value("1_nailPic_5.png")}, {{"hair", Value("2")}}, "hair");
    ValueMap two = record("", {}, {{"top", Value("1")}}, "top");
    writeRecords({{"1", Value(one)}, {"2", Value(two)}});
    // The model is selected before the store is built, so the store starts on model 3, which has
    // no record yet.
    selectModel("3");
    {
        RoleManager store;
        EXPECT_EQ(store.getLatestModel(), 3);
        EXPECT_TRUE(store.getDressData().empty());
        store.insertDressTypeIndex("top", "4");
        // A second index for the same type replaces the first, so "top" ends at 5.
        store.insertDressTypeIndex("top", "5");
        store.insertDressTypeIndex("skirts", "2");
        store.setLastDressClothType("skirts");
        ASSERT_TRUE(store.saveModelsData());
    }
    ValueMap records = readRecords();
    // Records of models that were not touched have to come back from the save unchanged.
    EXPECT_EQ(records["1"], Value(one));
    EXPECT_EQ(records["2"], Value(two));

    RoleManager reloaded;
    // This store knows only the file, so the indices inserted as strings made the trip to disk and
    // came back as integers.
    EXPECT_EQ(reloaded.getDressData(), (std::map<std::string, int>{{"skirts", 2}, {"top", 5}}));
    EXPECT_EQ(reloaded.getClothType(), "skirts");
    reloaded.chooseModel(1);
    EXPECT_EQ(reloaded.getMakeFileName(), "make_render_5_1.png");
    EXPECT_EQ(reloaded.getNailFileName(), std::vector<std::string>{"1_nailPic_5.png"});
    // chooseModel also saves the choice, so a later run starts with that model.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("selected_model_id"), "1");

    // A model without a record has an empty look, and the next save adds an empty record for it.
    reloaded.chooseModel(2);
    EXPECT_EQ(reloaded.getLatestModelName(), "lisa");
    reloaded.chooseModel(4);
    EXPECT_TRUE(reloaded.getDressData().empty());
    EXPECT_EQ(reloaded.getClothType(), "");
    ASSERT_TRUE(reloaded.saveModelsData());
    EXPECT_EQ(readRecords()["4"], Value(record("", {}, {}, "")));
    // Records 1 and 2 from the start, 3 from the first store and 4 from this save.
    EXPECT_EQ(readRecords().size(), 4u);
}

TEST_F(RoleManagerTest, SaveKeepsWhatAnotherWriterAddedToTheFile) {
    RoleManager store;
    // The file changes after the store has loaded, so its memory knows nothing of model 2. The
    // save has to merge its own record into what the file holds now, which gives 2 records.
    writeRecords({{"2", Value(record("", {}, {{"top", Value("3")}}, "top"))}});
    ASSERT_TRUE(store.saveModelsData());
    EXPECT_EQ(readRecords().size(), 2u);
}

TEST_F(RoleManagerTest, OnlyTheTwoNewestNailPicturesStay) {
    RoleManager store;
    std::vector<std::string> names = addNails(store, 3);
    EXPECT_EQ(store.getNailFileName(), (std::vector<std::string>{names[1], names[2]}));
    EXPECT_FALSE(fs::exists(writable() + names[0]));
    EXPECT_TRUE(fs::exists(writable() + names[1]));
    EXPECT_TRUE(fs::exists(writable() + names[2]));
    // The test makes no save call, so addNailPicture must have written the record itself.
    EXPECT_EQ(readRecords()["1"].asValueMap().at("nail_pic"),
              Value(ValueVector{Value(names[1]), Value(names[2])}));

    nextMillisecond();
    ASSERT_TRUE(store.addCakePicture(picture()));
    EXPECT_EQ(store.getCakesFileName(),
              std::vector<std::string>{"1_cakePic_" + std::to_string(now()) + ".png"});
    // Cakes have a list of their own, so adding one pushes no nail picture out.
    EXPECT_EQ(store.getNailFileName().size(), 2u);
}

TEST_F(RoleManagerTest, PictureThatCannotBeSavedChangesNothing) {
    RoleManager store;
    std::vector<std::string> names = addNails(store, 2);
    std::string before = datatest::readFile(recordPath());
    // A folder in the way of the next picture's name makes its save fail.
    nextMillisecond();
    fs::create_directory(writable() + nailName(now()));
    EXPECT_FALSE(store.addNailPicture(picture()));
    EXPECT_FALSE(store.addNailPicture(nullptr));
    EXPECT_EQ(store.getNailFileName(), names);
    // A successful third picture would have pushed this one out. As the save failed, its file has
    // to stay.
    EXPECT_TRUE(fs::exists(writable() + names[0]));
    EXPECT_EQ(datatest::readFile(recordPath()), before);
}

TEST_F(RoleManagerTest, OldPictureStaysUntilARecordWithoutItIsWritten) {
    RoleManager store;
    std::vector<std::string> names = addNails(store, 2);
    // A non-empty folder in place of the record file makes the record write fail.
    fs::remove(recordPath());
    fs::create_directories(recordPath() + "/x");
    nextMillisecond();
    // The picture itself can be saved here; the result is false because the record cannot.
    EXPECT_FALSE(store.addNailPicture(picture()));
    EXPECT_TRUE(logs().contains("could not be written"));
    // The look has already dropped this name, but no record without it reached the disk, so the
    // deletion is put off.
    EXPECT_TRUE(fs::exists(writable() + names[0]));

    fs::remove_all(recordPath());
    ASSERT_TRUE(store.saveModelsData());
    // The first save that succeeds carries out the postponed deletion.
    EXPECT_FALSE(fs::exists(writable() + names[0]));
    EXPECT_EQ(readRecords()["1"].asValueMap().at("nail_pic").asValueVector().size(), 2u);
}

TEST_F(RoleManagerTest, TruncatedRecordFileIsMovedAsideNotOverwritten) {
    ValueMap one = record("", {}, {{"top", Value("4")}}, "top");
    writeRecords({{"1", Value(one)}, {"2", Value(record("", {}, {}, ""))}});
    std::string whole = datatest::readFile(recordPath());
    // Half of the file no longer parses. The store must not treat that like a missing file, or the
    // next save would wipe out what is left of it.
    std::string cut = whole.substr(0, whole.size() / 2);
    datatest::writeFile(recordPath(), cut);

    RoleManager store;
    EXPECT_TRUE(store.getDressData().empty());
    std::string aside =
        recordPath() + ".corrupt-" + std::to_string(engine::Clock::getInstance()->nowSeconds());
    EXPECT_EQ(datatest::readFile(aside), cut);
    EXPECT_TRUE(logs().contains("moved to"));

    ASSERT_TRUE(store.saveModelsData());
    // The new file starts over with the current model alone; what was left of the others is in the
    // file moved aside.
    EXPECT_EQ(readRecords().size(), 1u);
    EXPECT_EQ(datatest::readFile(aside), cut);
}

TEST_F(RoleManagerTest, FileDamagedAfterLoadKeepsTheLoadedRecords) {
    writeRecords(
        {{"1", Value(record("", {}, {}, ""))}, {"2", Value(record("", {}, {{"top", Value("3")}}, "top"))}});
    RoleManager store;
    // The store loaded both records before this damage. The save falls back on them, as an
    // unreadable file must not count as one without records.
    datatest::writeFile(recordPath(), "<plist><dict><key>1</key>");
    ASSERT_TRUE(store.saveModelsData());
    ValueMap records = readRecords();
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(records["2"].asValueMap().at("dress_cloth_type"), Value("top"));
}

TEST_F(RoleManagerTest, HandEditedRecordIsReadSafelyAndNeverDeletesOtherFiles) {
    fs::create_directories(tempDir() + "/outside");
    // The record will name this file as "../outside/victim.png", a path that climbs out of the
    // writable folder. keep.png lies inside it but does not follow the store's naming.
    std::string victim = tempDir() + "/outside/victim.png";
    datatest::writeFile(victim, "keep me");
    datatest::writeFile(writable() + "keep.png", "keep me too");
    // Mixes wrong types into the fields: a number for the make-up name, a map among the nail
    // names, text for the cake list and a list as a dress index. dress_cloth_type is missing
    // altogether.
    ValueMap edited{
        {"makeup_pic", Value(7)},
        {"nail_pic",
         Value(ValueVector{Value("../outside/victim.png"), Value(ValueMap{}), Value("keep.png")})},
        {"cake_pic", Value("not a list")},
        {"dress_data",
         Value(ValueMap{{"top", Value(4)}, {"hair", Value(ValueVector{})}, {"shoes", Value("2")}})}};
    writeRecords({{"1", Value(edited)}, {"5", Value("not a record")}});

    RoleManager store;
    EXPECT_EQ(store.getMakeFileName(), "");
    // The map is dropped, while the two strings stay in order, odd or not; names are judged only
    // when a file is to be deleted.
    EXPECT_EQ(store.getNailFileName(), (std::vector<std::string>{"../outside/victim.png", "keep.png"}));
    EXPECT_TRUE(store.getCakesFileName().empty());
    // The number 4 and the text "2" both count as an index, but the list under "hair" does not.
    EXPECT_EQ(store.getDressData(), (std::map<std::string, int>{{"shoes", 2}, {"top", 4}}));
    EXPECT_EQ(store.getClothType(), "");

    // Two new pictures push both odd names out of the look; their files stay.
    addNails(store, 2);
    EXPECT_EQ(datatest::readFile(victim), "keep me");
    EXPECT_TRUE(fs::exists(writable() + "keep.png"));
    EXPECT_TRUE(logs().contains("not a picture name of this store"));
    EXPECT_EQ(readRecords()["5"], Value("not a record")); // not ours to drop

    // A record that is not a map gives an empty look, like a model without a record.
    store.chooseModel(5);
    EXPECT_TRUE(store.getDressData().empty());
}

TEST_F(RoleManagerTest, SelectedModelIsReadAsALeadingDecimalNumber) {
    RoleManager store;
    // Leading blanks and a sign are accepted and reading stops at the first other character, so "
    // 2x" gives 2; text without a number gives 0.
    for (const auto& [text, id] :
         std::vector<std::pair<std::string, int>>{{"3", 3}, {" 2x", 2}, {"abc", 0}, {"-4", -4}}) {
        selectModel(text);
        // One store serves all cases, so the selected id is read again at each call.
        EXPECT_EQ(store.getLatestModel(), id) << text;
    }
    // The last case left -4 selected, an id without a name.
    EXPECT_EQ(store.getLatestModelName(), "");
}

} // namespace
