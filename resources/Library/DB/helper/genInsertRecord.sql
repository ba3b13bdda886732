-- Inserts a record with the specified columns & values to the specified table
INSERT INTO ${TABLE_NAME} ('${COLUMNS_LIST}')
SELECT '${VALUES_LIST}'
WHERE NOT EXISTS ( SELECT 1 FROM ${TABLE_NAME} WHERE recordKey = '${RECORD_KEY}' );
