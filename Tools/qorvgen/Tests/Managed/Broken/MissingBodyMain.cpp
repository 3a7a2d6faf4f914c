// Links the program of the Broken assembly, whose only method has no body.
void QorvRegisterProgram();

int main()
{
    QorvRegisterProgram();
    return 0;
}
