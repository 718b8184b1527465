#pragma once
// The pages' one style sheet, served as /style.css: one column that fits a
// phone's width, nothing loaded from elsewhere.

extern const char kStyleSheet[];
