#include "engine/ReceiverTable.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/EngineTypes.h"

namespace {

// Every receiver type has exactly one row, and every settings parameter id leads to exactly one
// receiver: a row added twice or an id given to two rows would send requests to the wrong receiver.
TEST(ReceiverTable, OneRowPerTypeAndPerSettingsId) {
  std::set<int> types;
  std::set<int> paramIds;
  for (const ReceiverRow& row : ReceiverTable()) {
    EXPECT_TRUE(types.insert(row.rcvrType).second) << row.rcvrType;
    if (row.settingsParamId != 0) {
      EXPECT_TRUE(paramIds.insert(row.settingsParamId).second) << row.settingsParamId;
      EXPECT_EQ(FindReceiverRowOfParam(row.settingsParamId), &row);
      // A receiver with a settings record exists whichever type runs.
      EXPECT_NE(row.make, nullptr) << row.rcvrType;
    }
    EXPECT_EQ(FindReceiverRow(row.rcvrType), &row);
  }
  for (int type = RCVR_TYPE_SPEC_AN; type <= RCVR_TYPE_STEP_SA; ++type) EXPECT_EQ(types.count(type), 1U) << type;
  for (int id = ENGINE_PARAM_WLAN; id <= ENGINE_PARAM_STEP_SA; ++id) EXPECT_EQ(paramIds.count(id), 1U) << id;
  EXPECT_EQ(FindReceiverRow(0), nullptr);
  EXPECT_EQ(FindReceiverRowOfParam(0), nullptr);
  EXPECT_EQ(FindReceiverRowOfParam(ENGINE_PARAM_RCVR_TYPE), nullptr);
}

}  // namespace
