# The loopback peers of the cloud tests as a CTest fixture: started before the
# first test that needs them, stopped after the last.  Tests find the ports,
# users and fakes in the file named by DALV_PEERS_FILE.
set(DALV_PEERS_DIR ${CMAKE_BINARY_DIR}/peers)
add_test(NAME cloud.peers.start
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/peers.py start ${DALV_PEERS_DIR}
          --client-id ${DALV_AWS_CLIENT_ID} --user-pool ${DALV_AWS_USER_POOL_REGION_ID}
          --identity-pool ${DALV_AWS_IDENTITY_POOL_REGION_ID} --provider ${DALV_AWS_LOGIN_USER_POOL_URL})
add_test(NAME cloud.peers.stop
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/peers.py stop ${DALV_PEERS_DIR})
set_tests_properties(cloud.peers.start PROPERTIES FIXTURES_SETUP cloud_peers LABELS cloud)
set_tests_properties(cloud.peers.stop PROPERTIES FIXTURES_CLEANUP cloud_peers LABELS cloud)

# Test properties of everything that talks to the peers.
set(DALV_PEERS_TEST_PROPERTIES
    FIXTURES_REQUIRED cloud_peers
    ENVIRONMENT_MODIFICATION "DALV_PEERS_FILE=set:${DALV_PEERS_DIR}/peers.json"
    TIMEOUT 180)
set(DALV_cloud_TEST_PROPERTIES ${DALV_PEERS_TEST_PROPERTIES})
