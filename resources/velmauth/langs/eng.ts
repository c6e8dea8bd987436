<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English texts where the source text, which stays the key, is misspelt. -->
<TS version="2.1" language="en_GB">
    <context>
        <name>AuthDialog</name>
        <message>
            <source>Login automaticaly</source>
            <translation>Log in automatically</translation>
        </message>
        <message>
            <source>Dont ask password</source>
            <translation>Don't ask for the password</translation>
        </message>
    </context>
    <context>
        <name>ZADEAuth</name>
        <message>
            <source>Authentification failed</source>
            <translation>Authentication failed</translation>
        </message>
        <message>
            <source>Authentification error</source>
            <translation>Authentication error</translation>
        </message>
    </context>
    <context>
        <name>ZADENetworkAuthManager</name>
        <message>
            <source>Authentification failed</source>
            <translation>Authentication failed</translation>
        </message>
        <message>
            <source>Authentification failed: invalid server answer</source>
            <translation>Authentication failed: invalid server answer</translation>
        </message>
    </context>
</TS>
