#include <gtest/gtest.h>

#include "form1.h"

TEST(Form1, Placeholder) { tavrik::ui::Form1 window; EXPECT_FALSE(window.isVisible()); }
