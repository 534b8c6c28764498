/** \file
 * Names for the key codes and mouse button bits of the input block.
 *
 * Key codes index tavix_api::keys_down, tavix_api::keys_pressed and
 * tavix_api::keys_released: they are USB HID keyboard usage codes (usage page
 * 7), the physical key whatever the keyboard layout, so TAVIX_KEY_A is the
 * key left of S also on a French keyboard. Typed text comes through
 * tavix_api::input_char instead.
 *
 * The Windows host reports exactly the keys named here (a PC keyboard's).
 * The Linux host passes on any code 1 to 255 that SDL reports, so it can
 * also deliver codes not named here (F13 to F24, media keys); code 0 is
 * never set on either host. Valid C and C++. */
#ifndef TAVIX_KEYS_H
#define TAVIX_KEYS_H

/** Number of entries in each key array of the input block. */
#define TAVIX_KEY_COUNT 256

/* Letters, digits and the main block. */
#define TAVIX_KEY_A 4      /**< Letter A. */
#define TAVIX_KEY_B 5      /**< Letter B. */
#define TAVIX_KEY_C 6      /**< Letter C. */
#define TAVIX_KEY_D 7      /**< Letter D. */
#define TAVIX_KEY_E 8      /**< Letter E. */
#define TAVIX_KEY_F 9      /**< Letter F. */
#define TAVIX_KEY_G 10     /**< Letter G. */
#define TAVIX_KEY_H 11     /**< Letter H. */
#define TAVIX_KEY_I 12     /**< Letter I. */
#define TAVIX_KEY_J 13     /**< Letter J. */
#define TAVIX_KEY_K 14     /**< Letter K. */
#define TAVIX_KEY_L 15     /**< Letter L. */
#define TAVIX_KEY_M 16     /**< Letter M. */
#define TAVIX_KEY_N 17     /**< Letter N. */
#define TAVIX_KEY_O 18     /**< Letter O. */
#define TAVIX_KEY_P 19     /**< Letter P. */
#define TAVIX_KEY_Q 20     /**< Letter Q. */
#define TAVIX_KEY_R 21     /**< Letter R. */
#define TAVIX_KEY_S 22     /**< Letter S. */
#define TAVIX_KEY_T 23     /**< Letter T. */
#define TAVIX_KEY_U 24     /**< Letter U. */
#define TAVIX_KEY_V 25     /**< Letter V. */
#define TAVIX_KEY_W 26     /**< Letter W. */
#define TAVIX_KEY_X 27     /**< Letter X. */
#define TAVIX_KEY_Y 28     /**< Letter Y. */
#define TAVIX_KEY_Z 29     /**< Letter Z. */
#define TAVIX_KEY_1 30     /**< 1 on the main block. */
#define TAVIX_KEY_2 31     /**< 2 on the main block. */
#define TAVIX_KEY_3 32     /**< 3 on the main block. */
#define TAVIX_KEY_4 33     /**< 4 on the main block. */
#define TAVIX_KEY_5 34     /**< 5 on the main block. */
#define TAVIX_KEY_6 35     /**< 6 on the main block. */
#define TAVIX_KEY_7 36     /**< 7 on the main block. */
#define TAVIX_KEY_8 37     /**< 8 on the main block. */
#define TAVIX_KEY_9 38     /**< 9 on the main block. */
#define TAVIX_KEY_0 39     /**< 0 on the main block. */
#define TAVIX_KEY_ENTER 40 /**< Enter (Return) on the main block. */
#define TAVIX_KEY_ESCAPE \
  41 /**< Escape; also reported, pressed and released in one poll, when the window is closed. */
#define TAVIX_KEY_BACKSPACE 42     /**< Backspace. */
#define TAVIX_KEY_TAB 43           /**< Tab. */
#define TAVIX_KEY_SPACE 44         /**< Space bar. */
#define TAVIX_KEY_MINUS 45         /**< - and _. */
#define TAVIX_KEY_EQUALS 46        /**< = and +. */
#define TAVIX_KEY_LEFT_BRACKET 47  /**< [ and {. */
#define TAVIX_KEY_RIGHT_BRACKET 48 /**< ] and }. */
#define TAVIX_KEY_BACKSLASH 49     /**< \\ and |. */
/** The key left of Enter on ISO keyboards (\# and ~); the Windows host
 * reports that key as TAVIX_KEY_BACKSLASH. */
#define TAVIX_KEY_NON_US_HASH 50
#define TAVIX_KEY_SEMICOLON 51  /**< ; and :. */
#define TAVIX_KEY_APOSTROPHE 52 /**< ' and ". */
#define TAVIX_KEY_GRAVE 53      /**< ` and ~. */
#define TAVIX_KEY_COMMA 54      /**< , and <. */
#define TAVIX_KEY_PERIOD 55     /**< . and >. */
#define TAVIX_KEY_SLASH 56      /**< / and ?. */
#define TAVIX_KEY_CAPS_LOCK 57  /**< Caps Lock. */

/* Function and navigation keys. */
#define TAVIX_KEY_F1 58           /**< F1. */
#define TAVIX_KEY_F2 59           /**< F2. */
#define TAVIX_KEY_F3 60           /**< F3. */
#define TAVIX_KEY_F4 61           /**< F4. */
#define TAVIX_KEY_F5 62           /**< F5. */
#define TAVIX_KEY_F6 63           /**< F6. */
#define TAVIX_KEY_F7 64           /**< F7. */
#define TAVIX_KEY_F8 65           /**< F8. */
#define TAVIX_KEY_F9 66           /**< F9. */
#define TAVIX_KEY_F10 67          /**< F10. */
#define TAVIX_KEY_F11 68          /**< F11. */
#define TAVIX_KEY_F12 69          /**< F12. */
#define TAVIX_KEY_PRINT_SCREEN 70 /**< Print Screen. */
#define TAVIX_KEY_SCROLL_LOCK 71  /**< Scroll Lock. */
#define TAVIX_KEY_PAUSE 72        /**< Pause. */
#define TAVIX_KEY_INSERT 73       /**< Insert. */
#define TAVIX_KEY_HOME 74         /**< Home. */
#define TAVIX_KEY_PAGE_UP 75      /**< Page Up. */
#define TAVIX_KEY_DELETE 76       /**< Delete (forward). */
#define TAVIX_KEY_END 77          /**< End. */
#define TAVIX_KEY_PAGE_DOWN 78    /**< Page Down. */
#define TAVIX_KEY_RIGHT 79        /**< Right arrow. */
#define TAVIX_KEY_LEFT 80         /**< Left arrow. */
#define TAVIX_KEY_DOWN 81         /**< Down arrow. */
#define TAVIX_KEY_UP 82           /**< Up arrow. */

/* Keypad. */
#define TAVIX_KEY_NUM_LOCK 83    /**< Num Lock. */
#define TAVIX_KEY_KP_DIVIDE 84   /**< Keypad /. */
#define TAVIX_KEY_KP_MULTIPLY 85 /**< Keypad *. */
#define TAVIX_KEY_KP_MINUS 86    /**< Keypad -. */
#define TAVIX_KEY_KP_PLUS 87     /**< Keypad +. */
#define TAVIX_KEY_KP_ENTER 88    /**< Keypad Enter. */
#define TAVIX_KEY_KP_1 89        /**< Keypad 1. */
#define TAVIX_KEY_KP_2 90        /**< Keypad 2. */
#define TAVIX_KEY_KP_3 91        /**< Keypad 3. */
#define TAVIX_KEY_KP_4 92        /**< Keypad 4. */
#define TAVIX_KEY_KP_5 93        /**< Keypad 5. */
#define TAVIX_KEY_KP_6 94        /**< Keypad 6. */
#define TAVIX_KEY_KP_7 95        /**< Keypad 7. */
#define TAVIX_KEY_KP_8 96        /**< Keypad 8. */
#define TAVIX_KEY_KP_9 97        /**< Keypad 9. */
#define TAVIX_KEY_KP_0 98        /**< Keypad 0. */
#define TAVIX_KEY_KP_PERIOD 99   /**< Keypad . (Delete with Num Lock off). */
/** The extra key beside left Shift on ISO keyboards (\\ and |, or < and >). */
#define TAVIX_KEY_NON_US_BACKSLASH 100
#define TAVIX_KEY_APPLICATION 101 /**< Application (context menu) key. */

/* Modifier keys, in the order of their key_modifiers bits. */
#define TAVIX_KEY_LEFT_CTRL 224   /**< Left Control; bit 0 of key_modifiers. */
#define TAVIX_KEY_LEFT_SHIFT 225  /**< Left Shift; bit 1 of key_modifiers. */
#define TAVIX_KEY_LEFT_ALT 226    /**< Left Alt; bit 2 of key_modifiers. */
#define TAVIX_KEY_LEFT_GUI 227    /**< Left GUI (Windows, Super); bit 3 of key_modifiers. */
#define TAVIX_KEY_RIGHT_CTRL 228  /**< Right Control; bit 4 of key_modifiers. */
#define TAVIX_KEY_RIGHT_SHIFT 229 /**< Right Shift; bit 5 of key_modifiers. */
#define TAVIX_KEY_RIGHT_ALT 230   /**< Right Alt (AltGr); bit 6 of key_modifiers. */
#define TAVIX_KEY_RIGHT_GUI 231   /**< Right GUI; bit 7 of key_modifiers. */

/** Bit of tavix_api::key_modifiers for a modifier key code (224 to 231). */
#define TAVIX_MODIFIER_BIT(key) (1u << ((key)-TAVIX_KEY_LEFT_CTRL))

/** Left button: bit of tavix_api::mouse_buttons, mouse_pressed and mouse_released. */
#define TAVIX_MOUSE_LEFT 1u
#define TAVIX_MOUSE_RIGHT 2u  /**< Right button bit. */
#define TAVIX_MOUSE_MIDDLE 4u /**< Middle button (wheel press) bit. */

#endif
