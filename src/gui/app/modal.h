#pragma once

// What a dialog's exec() returns: "Save" (and "Add") closes it with kModalSave, "Cancel" and
// the close box with kModalCancel. Callers test for kModalSave.
inline constexpr int kModalSave = 6;
inline constexpr int kModalCancel = 2;
