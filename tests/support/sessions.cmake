# The commands the display, Wine and window tests are run with: display_session.py and
# wine_prefix.py to wrap a command in a display server or a Wine prefix of its own, and pytest
# with those two as fixtures (session_fixtures.py). Debian's own Python runs them all, with the
# packages scripts/packages.sh lists.
set(test_support ${PROJECT_SOURCE_DIR}/tests/support)
set(display_session /usr/bin/python3 ${test_support}/display_session.py)
set(wine_prefix /usr/bin/python3 ${test_support}/wine_prefix.py)
# The tests in a file run in order, each going on from where the one before left the program,
# so the first failure ends the run (-x). No cache is written into the source tree.
set(session_pytest ${CMAKE_COMMAND} -E env PYTHONPATH=${test_support}
    /usr/bin/python3 -m pytest -p session_fixtures -p no:cacheprovider -x -v)
