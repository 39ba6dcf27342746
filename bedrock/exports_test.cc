// The shared library exports every function under exactly its name, and the
// public headers compile as C.
#include <dlfcn.h>
#include <gtest/gtest.h>

// Loads the built shared library at run time and looks up each listed name in it, then runs a
// small C translation unit that uses the umbrella header. The two tests share nothing: the first
// depends on the symbols of the file at BEDROCK_LIBRARY_PATH, the second on what is linked into
// this test program. No header declares the C function, so this line must be kept equal to its
// definition by hand. Without extern "C" the reference would carry a C++ mangled name and the link
// would fail.
extern "C" int bedrock_headers_compile_as_c(void);

namespace {

// The names are plain strings, so the compiler does not compare them with the headers: a function
// that is renamed needs its entry changed here, and one that is added is not tested until it is
// listed. The spelling must be the exported one, letter for letter, which is why rl_mutex_destory,
// stream_buffer_denit and IsPubilcNetWork stand as they do. Changing such a name here alone makes
// its lookup fail. The order and the grouping have no effect on the test.
constexpr const char* kExportedNames[] = {
    // characters
    "rl_isalnum", "rl_isalpha", "rl_isdigit", "rl_isxdigit", "rl_isspace", "rl_islower",
    "rl_isupper", "rl_isblank", "rl_isascii", "rl_tolower", "rl_toupper", "rl_val_to_hex_digit",
    "rl_hex_digit_to_val",
    // memory
    "rl_malloc", "rl_calloc", "rl_realloc", "rl_free", "rl_bzero", "rl_memset", "rl_memcpy",
    "rl_memmove", "rl_memcmp", "rl_memchr",
    // strings
    "rl_strcpy", "rl_strncpy", "rl_strcat", "rl_strlen", "rl_strcmp", "rl_strncmp", "rl_strcasecmp",
    "rl_strncasecmp", "rl_strstr", "rl_strchr", "rl_strrchr", "rl_atoi", "rl_atof", "rl_strcasestr",
    "rl_strcpy_s", "rl_strcat_s", "rl_strleft", "rl_strtrim", "rl_strim_colon", "rl_str_replace",
    "rl_split", "rl_stohex", "rl_utoa", "rl_utoa_pad", "rl_memrstr",
    // predicates
    "rl_str_isempty", "rl_str_isdigit", "rl_str_isposnum", "rl_str_isfloat", "rl_str_valid_name",
    "rl_str_valid_mac", "rl_check_color_value", "rl_check_tone_string",
    // character sets
    "rl_cp1251_to_unicode", "rl_unicode_to_utf8", "rl_ansi_to_unicode", "rl_unicode_to_ansi",
    // locks
    "rl_mutex_create", "rl_mutex_destory", "rl_mutex_lock", "rl_mutex_unlock", "rl_event_create",
    "rl_event_destory", "rl_event_set", "rl_event_wait", "rl_event_reset", "rl_binary_sem_create",
    "rl_binary_sem_destory", "rl_binary_sem_wait", "rl_binary_sem_trywait",
    "rl_binary_sem_timedwait", "rl_binary_sem_post", "rl_sem_create", "rl_sem_destory",
    "rl_sem_lock", "rl_sem_trylock", "rl_sem_unlock",
    // threads
    "rl_pthread_create", "rl_pthread_join", "rl_pthread_self", "rl_pthread_exit", "rl_gettid",
    "rl_thread_gettid", "rl_getpid", "rl_sleep", "rl_srand", "rl_rand",
    // version
    "bedrock_show_version",
    // time and date
    "rl_gettimeofday", "rl_time_nowms", "rl_time_decode", "rl_time_encode", "rl_get_parsedtime",
    "rl_get_timestring", "rl_get_timestring2", "rl_get_subtimestring", "rl_get_subtimeint",
    "rl_get_uptime_seconds", "rl_get_weekday_by_yearday", "parse_date_time", "get_am_pm",
    "rl_change_date_time_format",
    // timers and select events
    "timer_init", "create_timer", "set_timer", "update_timer", "kill_timer", "get_timer",
    "is_timer_in_list", "peek_next_timer", "get_next_timer", "get_next_timeout_timer", "free_timer",
    "get_timer_list", "is_timer_list_empty", "timer_list_destroy", "rl_select_event_init",
    "rl_select_event_free", "select_fdevents_reset", "rl_select_event_add", "rl_select_event_del",
    "rl_select_event_poll", "rl_select_event_get_event",
    // queues and stream buffers
    "rl_cqueue_create_fixed_size", "rl_cqueue_element_insert_clone", "rl_cqueue_head",
    "rl_cqueue_head_and_del", "rl_cqueue_element_delete", "rl_cqueue_reset", "rl_cqueue_count",
    "rl_cqueue_is_empty", "rl_cqueue_is_full", "rl_cqueue_destroy", "stream_buffer_init",
    "stream_buffer_denit", "stream_buffer_reset", "stream_buffer_length", "stream_buffer_put",
    "stream_buffer_get",
    // command runner
    "rl_system_ex", "rl_system_100ms_ex", "rl_system_argv_ex", "rl_system_argv_100ms_ex",
    "rl_popen", "rl_popen_argv", "rl_check_cmd_illegal", "rl_check_arg_illegal",
    // files, shared memory, process information
    "rl_file_exists", "rl_file_size", "rl_file_delete", "rl_create_file", "rl_mkdir", "rl_access",
    "rl_open", "rl_close", "rl_read", "rl_write", "rl_lseek", "rl_opendir", "rl_closedir",
    "rl_readdir", "rl_createdir", "rl_shm_get", "rl_shm_delete", "GetProcessRssMemory",
    "GetProcessMemory", "rl_gethostname", "rl_ntohs", "rl_htons", "rl_ntohl", "rl_htonl",
    "rl_check_ringfile", "GetWavDuration",
    // addresses
    "rl_parseIPv4", "rl_ipToLong", "rl_calculateNetworkAddress", "rl_calculateBroadcastAddress",
    "rl_getSubnetFromIP", "rl_areIPsInSameSubnet", "rl_str_issamenetwork", "rl_isConfigurableIP",
    "rl_isGatewayIPValid", "rl_isValidSubnetMask", "rl_isEqualToRouterIP",
    "rl_areStartAndEndIPsValid", "rl_isIPInRange", "rl_generateTargetIPs", "rl_modifyIp",
    "CheckNetworkSegment", "CheckIpFormat", "IsValidIpAddr", "IsIPAddrFormat", "IsValidIpOrIPPort",
    "IsPubilcNetWork", "rl_is_domain_name", "StrimIPStandardFormat", "SplitIpAndPort",
    // URLs
    "CheckIsUrlValid", "ParseUrlDataFromString", "rl_get_username_from_url", "rl_url_to_ip",
    "rl_url_decode",
    // names
    "DomainToIp", "DomainToIpNoDelay", "DomainToIpList", "ReleaseIpAddrList",
    // ping
    "ping", "pingEx",
    // Wi-Fi scan list
    "rl_getwlandata", "wlan_sort_by_level", "rl_destorywlandata", "rl_calculate_signal_level"};

// Looks from the outside, as a program that loads the library would. A function whose symbol is
// hidden, or mangled for want of C linkage, is not found under its plain name even though its code
// was compiled.
TEST(ExportsTest, LibraryExportsEveryName) {
  // RTLD_NOW resolves undefined symbols during the load, so a missing dependency shows up here and
  // not at some later first call.
  void* library = dlopen(BEDROCK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  // The lookups need a valid handle, so a failed load ends the test, with the loader's own reason
  // in the message.
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : kExportedNames) {
    // EXPECT lets the loop go on after a miss, so one run reports all the missing names.
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  dlclose(library);
}

TEST(ExportsTest, HeadersCompileAsC) {
  // A result other than 0 tells which call failed. 1 is the copy of "bedrock-c" into 8 bytes, 2 is
  // the comparison of the cut copy with "bedrock" (seven characters and the terminator fill the
  // buffer), and 3 is the empty test on NULL.
  EXPECT_EQ(bedrock_headers_compile_as_c(), 0);
}

}  // namespace
