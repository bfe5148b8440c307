/*
 * Instantiates an interface template and a plain one, and checks that only the interface copy gets
 * a RectTransform as its transform.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "tests/support/EngineTest.h"

namespace {
class TemplateCopyUITest : public EngineTest {};
}  // namespace

TEST_F(TemplateCopyUITest, CopiesOfInterfaceTemplatesHaveRectTransformsAndOthersDoNot) {
    GameObject* ui = GameObject::MakeTemplate("Label", [](GameObject&) {}, true, true);
    GameObject* plain = GameObject::MakeTemplate("Prop", [](GameObject&) {});
    GameObject* uiCopy = Object::Instantiate(ui);
    GameObject* plainCopy = Object::Instantiate(plain);
    ASSERT_NE(uiCopy, nullptr);
    ASSERT_NE(plainCopy, nullptr);
    EXPECT_NE(dynamic_cast<RectTransform*>(uiCopy->transform()), nullptr);
    // The cast yields null here because the plain copy has an ordinary Transform.
    EXPECT_EQ(dynamic_cast<RectTransform*>(plainCopy->transform()), nullptr);
}
