# The first settings that scripts/run writes for the sample route must save cleanly.
add_test(NAME sample_settings COMMAND bash -c
  "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT; \"$1\" \"$d/miraxboard\" \"$2\" >/dev/null; test $(stat -c %s \"$d/miraxboard.in4\") -gt 428; echo '1 passed, 0 failed'"
  _ $<TARGET_FILE:make_sample_settings> ${CMAKE_SOURCE_DIR}/examples)
